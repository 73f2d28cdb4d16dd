#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace App::Lab {

// Many players' tables as three long ones for a notebook (tidy/timeline.csv, tidy/sessions.csv,
// tidy/milestones.csv, and tidy/schema.md describing every column): each player's rows as in their own report,
// led by their seed, and in the timeline by the minute of play that the row closes.
class TidyExport {
public:
    struct Player {
        uint32_t seed = 0;
        std::filesystem::path report;
    };

    // What each file of the export holds, column by column.
    static std::string Schema();
    // Writes the export into DIR/tidy; false with a line in error for each file that could not be read or written.
    static bool Write(const std::filesystem::path& dir, const std::vector<Player>& players, std::string& error);
};

}  // namespace App::Lab
