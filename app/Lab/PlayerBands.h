#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/Lab/LabReport.h"

namespace App::Lab {

// What many players' reports have in common: read back from each one's timeline.csv, milestones.csv and
// run.json, and written as the median and the 10th-90th percentile band over time (bands.csv), the same for
// each milestone (milestone_bands.csv), and, for many players, a summary and plots of the bands.
class PlayerBands {
public:
    static constexpr const char* Measures[] = {"level", "highest_piece", "coins", "production"};
    static constexpr int MeasureCount = 4;

    struct Band {
        double median = 0, p10 = 0, p90 = 0;  // infinity: not reached by that share of the players
    };
    struct Row {
        int minute = 0;
        int players = 0;
        double playMinutes = 0, calendarDays = 0;
        Band measures[MeasureCount];
    };
    struct MilestoneBand {
        bool level = true;
        int value = 0;
        int reached = 0;
        Band playHours, calendarDays;
    };

    PlayerBands(std::filesystem::path dir, RunDescription run, int players);

    // Reads the players' reports; false with error set when one is missing or malformed.
    bool Read(const std::vector<std::filesystem::path>& reports, std::string& error);

    std::string BandsCsv() const;
    std::string MilestoneBandsCsv() const;
    std::string Summary() const;
    std::string PlotScript() const;
    std::string RunJson() const;

    // bands.csv and milestone_bands.csv only (a single run's report has its own summary and plots); false with a
    // line in error for each file that could not be written.
    bool WriteBands(std::string& error) const;
    // Everything, for many players.
    bool Write(std::string& error) const;
    // Draws the plots of many players; false with a line in error for each picture not drawn whole.
    bool Plot(std::string& error) const;

    const std::vector<Row>& Rows() const { return rows; }
    const std::vector<MilestoneBand>& Milestones() const { return milestones; }

    // The p-quantile (0 to 1) of the values, linear between ranks; infinity counts as not reached.
    static double Quantile(std::vector<double> values, double p);
    // Reads a CSV file of numbers after its header line (cells that are not numbers read as NaN).
    static bool ReadCsv(const std::filesystem::path& file, std::vector<std::vector<double>>& rows, std::string& error);

private:
    std::filesystem::path dir;
    RunDescription run;
    int players = 1;
    std::vector<Row> rows;
    std::vector<MilestoneBand> milestones;
    // The flags of each player's run.json, counted.
    int exhausted = 0, stuck = 0, manyAds = 0, slowLevels = 0;
    std::vector<double> exhaustedDays;
};

}  // namespace App::Lab
