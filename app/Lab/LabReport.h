#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/Lab/Simulation.h"

namespace App::Lab {

// What a run was asked to simulate, as the report names it.
struct RunDescription {
    std::string player;
    std::string ads;
    int days = 1;
    uint32_t seed = 0;
    // The tuning file as given and its document in one line; both empty for the shipped economy.
    std::string tuningName;
    std::string tuningDocument;
};

// More rewarded and interstitial ads than this in one calendar day are flagged in the summary.
inline constexpr int AdsPerDayFlag = 20;
// A level that takes more than this many times the play time of the one before is flagged.
inline constexpr double SlowLevelFactor = 3.0;

// The lab's report in a directory: timeline.csv, milestones.csv, sessions.csv, days.csv, shop.csv,
// summary.md, run.json (what was run, with the tuning and the flags, for comparisons and for many players),
// and the plots (coins and progress over calendar days and over play time, PNG and SVG) that gnuplot
// draws from the timeline with the script plots.gp.
class LabReport {
public:
    LabReport(std::filesystem::path dir, RunDescription run, const SimulationResult& result);

    // The CSV files, the summary, run.json and the gnuplot script; false with a line in error for each file that
    // could not be written.
    bool Write(std::string& error) const;
    // Draws the plots with gnuplot; false with a line in error for each picture not drawn whole.
    bool Plot(std::string& error) const;

    std::string TimelineCsv() const;
    std::string MilestonesCsv() const;
    std::string SessionsCsv() const;
    std::string DaysCsv() const;
    std::string ShopCsv() const;
    std::string Summary() const;
    std::string PlotScript() const;
    // What was run and what the summary flags, as JSON.
    std::string RunJson() const;
    // "Tuning: FILE ({...})" or the shipped economy, for summaries.
    static std::string TuningLine(const std::string& name, const std::string& document);

    // "2:05:09" for hours, minutes and seconds of play.
    static std::string Duration(double seconds);
    // "day 3, 12:30" for a moment of the calendar.
    static std::string CalendarMoment(double calendarSeconds);
    // Coins with the game's suffixes (1.23m), decimal point whatever the machine's language.
    static std::string Money(double coins);

    // The name of a piece level ("Egg", ...).
    static std::string PieceName(int level);

private:
    struct DayTotals {
        int sessions = 0;
        double playSeconds = 0, coinsIn = 0, coinsOut = 0;
        int boxes = 0, merges = 0, purchases = 0, interstitials = 0, rewardedAds = 0;
    };
    std::vector<DayTotals> Days() const;
    // The summary's warnings, one line each (none when all is well).
    std::vector<std::string> Flags() const;

    std::filesystem::path dir;
    RunDescription run;
    const SimulationResult& result;
};

}  // namespace App::Lab
