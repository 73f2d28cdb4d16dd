#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/Lab/PlayerBands.h"
#include "app/Lab/PlayerOutcomes.h"

namespace App::Lab {

// Two or more lab reports side by side (each of one player or of many), the first the base the others are measured
// against: each named by its label in every table and legend; overlaid plots of their bands and, where a log scale
// would hide a gap, of their ratio to the base; the milestone times of every fifth level and piece with their
// difference ("level 20: 6.1 → 4.9 days, −1.2"); the same seeds paired, with the mean difference and its 95 %
// confidence interval in hours of play and calendar days; the end-of-run medians; and comparison.md naming what
// each one ran, its tuning as the difference from the shipped economy, and what makes the reports unlike.
class LabComparison {
public:
    explicit LabComparison(std::filesystem::path dir);

    // Reads the reports (run.json, bands.csv, milestone_bands.csv, each player's tables); labels, when given, name
    // them in order. False with error set when one is not a lab report or was played by a game that could not save.
    bool Read(const std::vector<std::filesystem::path>& reports, const std::vector<std::string>& labels,
              std::string& error);

    std::string Markdown() const;
    std::string MilestonesCsv() const;
    std::string PairedCsv() const;
    std::string PairedSummaryCsv() const;
    std::string MediansCsv() const;
    std::string RatioCsv() const;
    std::string PlotScript() const;
    // comparison.md, the tables, plots.gp and the reports' bands (a-bands.csv, b-bands.csv, ...) that it draws;
    // false with a line in error for each file that could not be written.
    bool Write(std::string& error) const;
    // Draws the plots; false with a line in error for each picture not drawn whole.
    bool Plot(std::string& error) const;

    // "level 20: 6.1 → 4.9 days, −1.2" for one milestone's median calendar days in A and B.
    static std::string DifferenceLine(const std::string& what, double a, double b);

    // The mean of paired differences and its 95 % confidence interval (Student's t); low and high are NaN for
    // fewer than two pairs.
    struct Interval {
        int pairs = 0;
        double mean = 0, low = 0, high = 0;
    };
    static Interval MeanInterval(const std::vector<double>& differences);
    // A tuning document as its differences from the shipped economy, one line each, with rounded numbers
    // ("shop.priceFactor: 1.15 → 1.12", "shop.priceScale: ×1.2").
    static std::vector<std::string> TuningDifferences(const std::string& document);
    // What makes the reports unlike (lengths, player kinds, counts, ad policies), one line each.
    std::vector<std::string> Warnings() const;
    // Text safe inside a gnuplot single-quoted string.
    static std::string GnuplotText(const std::string& text);

private:
    struct Side {
        std::filesystem::path folder;
        std::string label;
        std::string description;  // who played, how many, how long
        int players = 1, days = 0;
        std::string kind, ads;
        std::string bandsCsv;
        std::vector<std::vector<double>> bandRows;  // bands.csv as numbers
        std::vector<PlayerBands::MilestoneBand> milestones;
        PlayerOutcomes outcomes;
    };
    const PlayerBands::MilestoneBand* Find(const Side& side, bool level, int value) const;
    // Per level: each seed both reached it in, as the other's time less the base's.
    void Paired(const Side& other, int level, std::vector<double>& hours, std::vector<double>& days) const;
    static std::string Letter(size_t i);

    std::filesystem::path dir;
    std::vector<Side> sides;
};

}  // namespace App::Lab
