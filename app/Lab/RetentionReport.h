#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/Lab/LabReport.h"
#include "app/Lab/ReturnModel.h"
#include "app/Lab/Simulation.h"

namespace App::Lab {

// Who keeps playing: each player's comebacks (returns.csv of one run: per session the time away, the offline
// earnings it offered, whether it hit the offline cap, the chance of the next comeback and whether it came),
// and over the players of a report the retention by day (retention.csv), the funnel of the share of players
// past every fifth level and piece by each day (funnel.csv), a summary with the return model's assumptions
// beside its figures (retention.md) and their plots.
class RetentionReport {
public:
    // The milestones of the funnel: every fifth level and piece up to this.
    static constexpr int FunnelStep = 5;
    static constexpr int FunnelTop = 35;

    RetentionReport(std::filesystem::path dir, RunDescription run, ReturnModel model);

    // One player's returns.csv.
    static std::string ReturnsCsv(const SimulationResult& result);

    // Reads each player's returns.csv and milestones.csv; false with error set when one is missing or malformed.
    bool Read(const std::vector<std::filesystem::path>& reports, std::string& error);

    // The share of the players that played a session on calendar day `day` (0: the first) or later.
    double Retention(int day) const;

    std::string RetentionCsv() const;
    std::string FunnelCsv() const;
    std::string Summary() const;
    std::string PlotScript() const;

    // retention.csv, funnel.csv, retention.md and retention.gp; false with a line in error for each file not written.
    bool Write(std::string& error) const;
    bool Plot(std::string& error) const;

private:
    struct Player {
        int lastDay = 0;  // the calendar day (0: the first) of its last session
        int sessions = 0;
        bool left = false;
        // The calendar day (0: the first) each funnel milestone was reached on, or -1.
        std::vector<int> levelDay, pieceDay;
    };
    // The share of the players past the funnel's n-th level (or piece) by the end of calendar day `day`.
    double Funnel(bool level, int n, int day) const;

    std::filesystem::path dir;
    RunDescription run;
    ReturnModel model;
    std::vector<Player> players;
    int comebacks = 0, capHits = 0, fullBoards = 0, closes = 0;
    std::vector<double> offlineShares, chances;
};

}  // namespace App::Lab
