/*
 * Rebuilds each player's results from a report folder. Read takes the run-wide fields from
 * run.json first, since ReadPlayer sizes its by-day table from days, and then calls ReadPlayer on
 * the folder itself for one player or on each seed-N folder for many. ReadPlayer looks timeline
 * columns up by name but takes milestone columns by position, and appends to the shared player
 * list only after both of its CSV files were read.
 */
#include "app/Lab/PlayerOutcomes.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/Lab/PlayerBands.h"
#include "game/Progress.h"

namespace App::Lab {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Splits the first line at commas, keeping empty cells: "a,b" gives two names, while an empty or
// unreadable file gives one empty name, so that lookups fail instead of crashing.
std::vector<std::string> Header(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= line.size()) {
        const size_t end = std::min(line.find(',', start), line.size());
        names.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// -1 marks an absent column, which ReadPlayer's cell turns into NaN.
int Column(const std::vector<std::string>& header, const char* name) {
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

// The pointer leads into the player list, so the next Read invalidates it; null when no player has
// the seed.
const PlayerOutcomes::Player* PlayerOutcomes::Seed(uint32_t seed) const {
    for (const Player& p : players)
        if (p.seed == seed) return &p;
    return nullptr;
}

bool PlayerOutcomes::Read(const std::filesystem::path& report, std::string& error) {
    std::ifstream runFile(report / "run.json", std::ios::binary);
    // With exceptions off, malformed JSON comes back as a discarded value, which the object test
    // below rejects together with a file that did not open.
    const nlohmann::json run = nlohmann::json::parse(runFile, nullptr, false);
    if (!runFile || !run.is_object()) {
        error = "'" + report.string() + "' is not a lab report (no readable run.json)";
        return false;
    }
    kind = run.value("player", std::string("?"));
    ads = run.value("ads", std::string("?"));
    days = run.value("days", 0);
    tuningName = run.value("tuning", std::string());
    tuningDocument = run.value("tuningDocument", std::string());
    // A failedSaves entry that is not an integer still counts as one failure.
    if (const auto failed = run.find("failedSaves"); failed != run.end())
        failedSaves = failed->is_number_integer() ? failed->get<int>() : 1;
    extra.clear();
    // Numbers whose key starts with "retention" keep that key; an object's numbers are flattened,
    // so an entry "x" inside "retention" becomes "retention.x".
    for (const auto& [key, value] : run.items()) {
        if (key.rfind("retention", 0) != 0) continue;
        if (value.is_number()) extra.emplace_back(key, value.get<double>());
        if (value.is_object())
            for (const auto& [inner, number] : value.items())
                if (number.is_number()) extra.emplace_back(key + "." + inner, number.get<double>());
    }
    // A report of many players tells its retention by day: D1, D7 and D30 stand beside the medians.
    if (std::ifstream retention(report / "retention.csv"); retention) {
        std::string line;
        std::getline(retention, line);  // d,players,share
        while (std::getline(retention, line)) {
            int day = 0, count = 0;
            double share = 0;
            // All three cells must parse: "7,120,0.25" adds "retention D7" with 0.25, and a broken
            // line is skipped.
            if (std::sscanf(line.c_str(), "%d,%d,%lf", &day, &count, &share) == 3 &&
                (day == 1 || day == 7 || day == 30))
                extra.emplace_back("retention D" + std::to_string(day), share);
        }
    }
    const int count = run.value("players", 1);
    const uint32_t first = run.value("seed", 0u);
    players.clear();
    if (count <= 1) return ReadPlayer(report, first, error);
    for (int i = 0; i < count; ++i) {
        // Seeds run on from the first one: seed 5 with 3 players reads seed-5, seed-6 and seed-7,
        // and the first failure ends the read.
        const uint32_t seed = first + static_cast<uint32_t>(i);
        if (!ReadPlayer(report / ("seed-" + std::to_string(seed)), seed, error)) return false;
    }
    return true;
}

bool PlayerOutcomes::ReadPlayer(const std::filesystem::path& folder, uint32_t seed, std::string& error) {
    Player p;
    p.seed = seed;
    std::vector<std::vector<double>> timeline, milestones;
    if (!PlayerBands::ReadCsv(folder / "timeline.csv", timeline, error)) return false;
    if (!PlayerBands::ReadCsv(folder / "milestones.csv", milestones, error)) return false;
    const std::vector<std::string> header = Header(folder / "timeline.csv");
    // Covers both a missing column and a row shorter than the header, so neither reads out of
    // bounds.
    auto cell = [](const std::vector<double>& row, int column) {
        return column >= 0 && static_cast<size_t>(column) < row.size() ? row[static_cast<size_t>(column)]
                                                                       : std::nan("");
    };
    for (int m = 0; m < EndMeasureCount; ++m)
        p.end[m] = timeline.empty() ? std::nan("") : cell(timeline.back(), Column(header, EndMeasures[m].column));
    const int dayColumn = Column(header, "day"), levelColumn = Column(header, "level");
    // One slot more than days lets the day itself be the index; slot 0 stays NaN.
    p.levelByDay.assign(static_cast<size_t>(std::max(days, 0)) + 1, std::nan(""));
    double level = 1;
    size_t row = 0;
    for (int day = 1; day <= days; ++day) {
        // Takes the last row at or before each day and carries its level over days without rows;
        // the rows must be in time order. Rows (day 1, level 3), (day 1, level 4) and (day 3,
        // level 6) over 4 days give 4, 4, 6, 6.
        while (row < timeline.size() && cell(timeline[row], dayColumn) <= day)
            level = cell(timeline[row++], levelColumn);
        p.levelByDay[static_cast<size_t>(day)] = level;
    }
    const size_t levels = Ostrel::Games::Merge::Progress::MaxLevel + 1;
    p.levelHours.assign(levels, Infinity);
    p.levelDays.assign(levels, Infinity);
    // Play starts at level 1, so it counts as reached at time zero.
    p.levelHours[1] = p.levelDays[1] = 0;
    // The kind column is text, read from the lines themselves.
    std::ifstream in(folder / "milestones.csv");
    std::string line;
    std::getline(in, line);
    for (const auto& m : milestones) {
        // Takes one line for every parsed row, even those skipped below, so that the text kind and
        // the numbers stay on the same milestone.
        if (!std::getline(in, line)) break;
        // The negated range test also turns away NaN, which would otherwise reach the conversion
        // to an index; eight cells are needed because m[7] is read.
        if (line.rfind("level,", 0) != 0 || m.size() < 8 || !(m[1] >= 1 && m[1] < static_cast<double>(levels)))
            continue;
        const size_t value = static_cast<size_t>(m[1]);
        // Seconds become hours: 5400 gives 1.5.
        p.levelHours[value] = m[3] / 3600.0;
        p.levelDays[value] = m[7];
    }
    players.push_back(std::move(p));
    return true;
}

}  // namespace App::Lab
