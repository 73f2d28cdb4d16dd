/*
 * Joins the tables that many players' reports hold into one table per kind, putting the player's
 * seed before each row. Write walks the fixed list of tables, reads that table from every player's
 * report folder in the order given, and builds each result in memory. Only when all of them could
 * be read does it hand them, with the column guide from Schema, to ReportFiles to be written. One
 * unreadable table therefore stops the whole export.
 */
#include "app/Lab/TidyExport.h"

#include <fstream>
#include <sstream>

#include "app/Lab/ReportFiles.h"

namespace App::Lab {

namespace {

// One entry per table: the same name is read in each player's folder and written in the export's.
struct Table {
    const char* file;
    bool minute;  // each row is a minute of play, numbered
};
constexpr Table Tables[] = {{"timeline.csv", true}, {"sessions.csv", false}, {"milestones.csv", false}};

}  // namespace

// Fixed text that nothing ties to the columns Write copies, so a column added to a player's report
// needs its line here too.
std::string TidyExport::Schema() {
    return "# The tidy export\n\n"
           "Every player of the run in three long tables, one row per observation, for a notebook "
           "(`pandas.read_csv`, R's `read.csv`). The columns after the first ones are those of each player's own "
           "report (seed-N/), in the same order and units; a row here is that file's row.\n\n"
           "## timeline.csv\n\n"
           "One row per player and simulated minute of play.\n\n"
           "| column | meaning |\n|---|---|\n"
           "| seed | the player (its report is seed-N/) |\n"
           "| minute | minutes of play up to this row, 1 for the first |\n"
           "| day | calendar day, 1 for the first |\n"
           "| time | wall clock of the day, HH:MM:SS (UTC) |\n"
           "| play_minutes | minutes played so far |\n"
           "| calendar_days | days since the first midnight |\n"
           "| coins | coins held |\n"
           "| production_per_second | coins per second of the board, without the boost |\n"
           "| boosted | 1 while the production boost runs |\n"
           "| level | the player's level |\n"
           "| highest_piece | the highest piece level made |\n"
           "| boxes_opened | boxes opened so far |\n"
           "| ads_watched | rewarded ads watched so far |\n"
           "| coins_in | coins earned so far: production, time away, rewards |\n"
           "| coins_out | coins spent so far in the shop |\n"
           "| purchases | pieces bought so far |\n"
           "| merges | merges so far |\n"
           "| interstitials | interstitial ads closed so far |\n\n"
           "## sessions.csv\n\n"
           "One row per player and visit: `seed`, then `session` (1 for the first), `day`, `start` (HH:MM:SS), "
           "`calendar_days` at its start, `play_minutes`, `coins_in`, `coins_out`, `boxes_opened`, `merges`, "
           "`purchases`, `interstitials`, `rewarded_ads` of that visit.\n\n"
           "## milestones.csv\n\n"
           "One row per player and first time a level or a piece level was reached: `seed`, then `kind` (level or "
           "piece), `value`, `name` (the piece's), `play_seconds`, `play_time` (H:MM:SS), `day`, `time`, "
           "`calendar_days`. A milestone a player never reached has no row.\n";
}

bool TidyExport::Write(const std::filesystem::path& dir, const std::vector<Player>& players, std::string& error) {
    const std::filesystem::path folder = dir / "tidy";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::vector<ReportFiles::File> files;
    std::string errors;
    for (const Table& table : Tables) {
        std::string out;
        for (size_t p = 0; p < players.size(); ++p) {
            std::ifstream in(players[p].report / table.file, std::ios::binary);
            std::string line;
            // An empty file counts as unreadable, because even a table without rows must have its
            // header line.
            if (!in || !std::getline(in, line)) {
                ReportFiles::AddError(errors, "cannot read " + (players[p].report / table.file).string());
                break;
            }
            // The header comes from the first player alone and the others' are read and dropped,
            // so all reports need the same columns in the same order.
            if (p == 0) out += std::string(table.minute ? "seed,minute," : "seed,") + line + "\n";
            const std::string seed = std::to_string(players[p].seed) + ",";
            // Rows are numbered from 1 again for each player: the third row of seed 7 becomes
            // "7,3,..." in the timeline and "7,..." in the other tables.
            for (int row = 1; std::getline(in, line); ++row)
                out += seed + (table.minute ? std::to_string(row) + "," : "") + line + "\n";
        }
        files.push_back({table.file, std::move(out)});
    }
    files.push_back({"schema.md", Schema()});
    if (!errors.empty()) {
        // The tables gathered so far serve only for their names here; their rows may be incomplete
        // and are dropped.
        for (const auto& f : files)
            if (f.name != "schema.md") ReportFiles::NotWritten(folder / f.name, "a player's table is missing", errors);
        error = errors;
        return false;
    }
    return ReportFiles::WriteEach(folder, files, error);
}

}  // namespace App::Lab
