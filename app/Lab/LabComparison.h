#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/Lab/PlayerBands.h"

namespace App::Lab {

// Two lab reports side by side (each of one player or of many): overlaid plots of their bands, the
// milestone times of every fifth level and piece with their difference ("level 20: 6.1 → 4.9 days, −1.2"),
// and comparison.md naming what each one ran, tuning included.
class LabComparison {
public:
    explicit LabComparison(std::filesystem::path dir);

    // Reads both reports (run.json, bands.csv, milestone_bands.csv); false with error set when one is not a
    // lab report or was played by a game that could not save.
    bool Read(const std::filesystem::path& a, const std::filesystem::path& b, std::string& error);

    std::string Markdown() const;
    std::string MilestonesCsv() const;
    std::string PlotScript() const;
    // comparison.md, milestones.csv, plots.gp and the two reports' bands (a-bands.csv, b-bands.csv) that it draws;
    // false with a line in error for each file that could not be written.
    bool Write(std::string& error) const;
    // Draws the plots; false with a line in error for each picture not drawn whole.
    bool Plot(std::string& error) const;

    // "level 20: 6.1 → 4.9 days, −1.2" for one milestone's median calendar days in A and B.
    static std::string DifferenceLine(const std::string& what, double a, double b);

private:
    struct Side {
        std::filesystem::path folder;
        std::string description;  // who played, how many, how long
        std::string tuning;       // the tuning line of the report
        std::string bandsCsv;
        std::vector<PlayerBands::MilestoneBand> milestones;
    };
    const PlayerBands::MilestoneBand* Find(const Side& side, bool level, int value) const;

    std::filesystem::path dir;
    Side a, b;
};

}  // namespace App::Lab
