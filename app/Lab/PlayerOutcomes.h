#pragma once

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace App::Lab {

// A figure of each player at the end of a run, read from the last row of its timeline.csv by the column's name.
// Sweeps and comparisons show every one of them; a figure is one row here.
struct EndMeasure {
    const char* name;    // in tables' headers and the plots' file names
    const char* title;   // as a designer reads it
    const char* column;  // timeline.csv's column
    bool money;          // shown with the game's suffixes (1.23m)
};
inline constexpr EndMeasure EndMeasures[] = {
    {"coins", "coins held", "coins", true},
    {"production", "production per second", "production_per_second", true},
    {"purchases", "purchases", "purchases", false},
    {"spend", "coins spent", "coins_out", true},
    {"ads", "rewarded ads", "ads_watched", false},
    {"interstitials", "interstitials", "interstitials", false},
    {"level", "level", "level", false},
    {"piece", "highest piece", "highest_piece", false},
};
inline constexpr int EndMeasureCount = static_cast<int>(std::size(EndMeasures));

// What each player of a lab report (one player's, or the seed-N folders of many) reached and when: read back from
// their run.json, timeline.csv and milestones.csv.
class PlayerOutcomes {
public:
    struct Player {
        uint32_t seed = 0;
        double end[EndMeasureCount] = {};  // NaN where the report has no such column
        // Indexed by level (1 to 35): when it was reached; infinity if never.
        std::vector<double> levelHours, levelDays;
        // Indexed by calendar day (1 to days): the level at the end of that day's play.
        std::vector<double> levelByDay;
    };

    // False with error set when the folder is not a lab report or a player's files are missing or malformed.
    bool Read(const std::filesystem::path& report, std::string& error);

    const std::vector<Player>& Players() const { return players; }
    const Player* Seed(uint32_t seed) const;

    // From run.json.
    std::string kind, ads, tuningName, tuningDocument;
    int days = 0;
    int failedSaves = 0;
    // Numbers of run.json that describe the players as a whole beyond the figures above (such as retention):
    // shown by comparisons as they are, named by their key.
    std::vector<std::pair<std::string, double>> extra;

private:
    bool ReadPlayer(const std::filesystem::path& folder, uint32_t seed, std::string& error);
    std::vector<Player> players;
};

}  // namespace App::Lab
