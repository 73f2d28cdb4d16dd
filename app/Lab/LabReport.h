#pragma once

#include <filesystem>
#include <string>

#include "app/Lab/Simulation.h"

namespace App::Lab {

// What a run was asked to simulate, as the report names it.
struct RunDescription {
    std::string player;
    std::string ads;
    int days = 1;
    uint32_t seed = 0;
};

// The lab's report in a directory: timeline.csv, milestones.csv, summary.md, and the plots (coins.png/.svg,
// progress.png/.svg) that gnuplot draws from the timeline with the script plots.gp.
class LabReport {
public:
    LabReport(std::filesystem::path dir, RunDescription run, const SimulationResult& result);

    // The CSV files, the summary and the gnuplot script; false with error set when a file cannot be written.
    bool Write(std::string& error) const;
    // Runs gnuplot on the script inside the report's directory; false with error set when it did not draw.
    bool Plot(std::string& error) const;

    std::string TimelineCsv() const;
    std::string MilestonesCsv() const;
    std::string Summary() const;
    std::string PlotScript() const;

    // "2:05:09" for hours, minutes and seconds of play.
    static std::string Duration(double seconds);
    // "day 3, 12:30" for a moment of the calendar.
    static std::string CalendarMoment(double calendarSeconds);
    // Coins with the game's suffixes (1.23m), decimal point whatever the machine's language.
    static std::string Money(double coins);

private:
    std::filesystem::path dir;
    RunDescription run;
    const SimulationResult& result;
};

}  // namespace App::Lab
