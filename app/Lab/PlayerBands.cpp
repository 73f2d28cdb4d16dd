/*
 * Merges the reports of many simulated players into medians with 10th to 90th percentile bands,
 * per simulated minute and per milestone, and writes them as CSV, Markdown, JSON and a gnuplot
 * script. Read does the gathering: it fills the rows, the milestones and the flag counts, and the
 * const methods after it only turn these into text, so it must succeed first. A milestone a player
 * never reached is carried as infinity throughout, which sorts last and is printed as an empty
 * cell or "not reached". The plot script names the columns of bands.csv by number and so depends
 * on the layout BandsCsv gives it.
 */
#include "app/Lab/PlayerBands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Lab/ReportFiles.h"
#include "game/Piece.h"
#include "game/Progress.h"

namespace App::Lab {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// A band's cell: empty where the share of players has not got there.
std::string Cell(double value) {
    return std::isfinite(value) ? Format("%.9g", value) : std::string();
}

// Serves hours of play as well as calendar days in the summary's tables.
std::string Days(double value) {
    return std::isfinite(value) ? Format("%.2f", value) : std::string("not reached");
}

}  // namespace

// Stores its arguments and reads nothing. The count should equal the number of reports given to
// Read, as the texts print it as the total beside the counts made there.
PlayerBands::PlayerBands(std::filesystem::path folder, RunDescription description, int count)
    : dir(std::move(folder)), run(std::move(description)), players(count) {}

// Interpolates between the two sorted values around position (n - 1) * p, with p from 0 to 1. For
// {10, 20, 30, 40} and p = 0.9 the position is 2.7, giving 30 + 0.7 * 10 = 37. The list is taken
// by value because it is sorted here.
double PlayerBands::Quantile(std::vector<double> values, double p) {
    // No values count as not reached, so callers need no test of their own.
    if (values.empty()) return Infinity;
    std::sort(values.begin(), values.end());
    const double h = (static_cast<double>(values.size()) - 1.0) * p;
    const size_t lo = static_cast<size_t>(std::floor(h));
    // Keeps the upper neighbour inside the list when the position is the last element, as with a
    // single value or p = 1.
    const size_t hi = std::min(lo + 1, values.size() - 1);
    // Interpolating towards infinity would give infinity, or NaN when the weight is 0, so this
    // case is settled apart. {3, 5, inf} has its median exactly on 5 and returns it; {3, 5, inf,
    // inf} falls between 5 and infinity and returns infinity.
    if (!std::isfinite(values[hi]))
        return h == static_cast<double>(lo) && std::isfinite(values[lo]) ? values[lo] : Infinity;
    return values[lo] + (h - static_cast<double>(lo)) * (values[hi] - values[lo]);
}

// Reads numbers only: a cell that is not wholly a number, such as a name or an empty one, becomes
// NaN and keeps its place, so column indexes still hold. Lines are split at each comma, with no
// regard for quotes.
bool PlayerBands::ReadCsv(const std::filesystem::path& file, std::vector<std::vector<double>>& out,
                          std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    out.clear();
    std::string line;
    // The header line is read and dropped. A file with nothing after it succeeds with no rows.
    if (!std::getline(in, line)) {
        error = file.string() + " is empty";
        return false;
    }
    while (std::getline(in, line)) {
        std::vector<double> cells;
        size_t start = 0;
        while (true) {
            const size_t end = line.find(',', start);
            const std::string cell = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
            char* stop = nullptr;
            const double v = std::strtod(cell.c_str(), &stop);
            // The empty cell needs its own test, since strtod leaves stop on the terminator there
            // and it would pass as 0.
            cells.push_back(!cell.empty() && stop && *stop == '\0' ? v : std::nan(""));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        out.push_back(std::move(cells));
    }
    return true;
}

// Goes through the reports once, then builds the minute rows and the milestone bands from what it
// collected. It returns false at the first CSV file that cannot be read. The flag counts and
// exhaustedDays are added to and not cleared here, so call it once per object.
bool PlayerBands::Read(const std::vector<std::filesystem::path>& reports, std::string& error) {
    // Indexed by player, then by minute, then by column.
    std::vector<std::vector<std::vector<double>>> timelines(reports.size());
    // Per milestone (levels 2..35, pieces 2..39): each player's play hours and calendar days, infinity if never.
    const int levels = Ostrel::Games::Merge::Progress::MaxLevel, pieces = Ostrel::Games::Merge::Piece::MaxLevel;
    // One array holds both kinds: levels take slots 0 to levels, and pieces follow from levels +
    // 1. With 35 levels and 39 pieces that makes 76 slots, and piece 39 lands in the last, 35 + 1
    // + 39 = 75.
    std::vector<std::vector<double>> hours(static_cast<size_t>(levels + pieces + 2)), days(hours.size());
    auto slot = [&](bool level, int value) { return static_cast<size_t>(level ? value : levels + 1 + value); };
    for (size_t p = 0; p < reports.size(); ++p) {
        if (!ReadCsv(reports[p] / "timeline.csv", timelines[p], error)) return false;
        std::vector<std::vector<double>> ms;
        if (!ReadCsv(reports[p] / "milestones.csv", ms, error)) return false;
        std::vector<bool> seen(hours.size());
        // The kind column is text, read from the lines themselves.
        std::ifstream in(reports[p] / "milestones.csv");
        std::string line;
        // Skips the header, as ReadCsv did, so that the lines and the parsed rows start level.
        std::getline(in, line);
        size_t row = 0;
        while (std::getline(in, line) && row < ms.size()) {
            const bool level = line.rfind("level,", 0) == 0;
            // The row advances before any of the skips below, which keeps the text line and its
            // numbers in step.
            const auto& m = ms[row++];
            // The columns used go up to index 7, and a NaN value must not reach the cast to int.
            if (m.size() < 8 || std::isnan(m[1])) continue;
            const int value = static_cast<int>(m[1]);
            // Tested against the limit of its own kind: a level of 40 would otherwise land in slot
            // 40, which belongs to piece 4.
            if (value < 0 || value > (level ? levels : pieces)) continue;
            const size_t s = slot(level, value);
            // Column 3 is divided by 3600 to turn seconds into hours. Each report should name a
            // milestone at most once, because a second line would count the player twice.
            hours[s].push_back(m[3] / 3600.0);
            days[s].push_back(m[7]);
            seen[s] = true;
        }
        // Players who never got there add infinity, so each slot holds a value for every player.
        // Without it the quantiles would describe only those who succeeded and come out too early.
        for (size_t s = 0; s < seen.size(); ++s)
            if (!seen[s]) {
                hours[s].push_back(Infinity);
                days[s].push_back(Infinity);
            }
        // The false turns off exceptions: a run.json that is absent or cannot be parsed gives a
        // value that is no object, and the player simply adds nothing to the flag counts.
        std::ifstream runFile(reports[p] / "run.json");
        const nlohmann::json j = nlohmann::json::parse(runFile, nullptr, false);
        if (j.is_object() && j.contains("flags") && j["flags"].is_array()) {
            // Flags are recognised by their opening words. If the report's wording changes, these
            // must change with it, or the counts stay at 0 without any error.
            for (const auto& flag : j["flags"]) {
                const std::string text = flag.is_string() ? flag.get<std::string>() : "";
                if (text.rfind("**Content exhausted", 0) == 0) ++exhausted;
                if (text.rfind("**Board stuck", 0) == 0) ++stuck;
                if (text.rfind("**More than", 0) == 0) ++manyAds;
                if (text.rfind("**A level taking", 0) == 0) ++slowLevels;
            }
            if (j.contains("contentExhaustedCalendarDays") && j["contentExhaustedCalendarDays"].is_number())
                exhaustedDays.push_back(j["contentExhaustedCalendarDays"].get<double>());
        }
    }

    size_t longest = 0;
    for (const auto& t : timelines) longest = std::max(longest, t.size());
    rows.clear();
    // Timeline columns: play_minutes 2, calendar_days 3, coins 4, production 5, level 7, highest_piece 8.
    constexpr size_t columns[MeasureCount] = {7, 8, 4, 5};
    // Rows are matched by position: the first line of each timeline is minute 1, and so on up to
    // the longest one.
    for (size_t i = 0; i < longest; ++i) {
        Row r;
        r.minute = static_cast<int>(i) + 1;
        std::vector<double> play, calendar, values[MeasureCount];
        for (const auto& t : timelines) {
            // A player whose timeline has ended drops out of the later minutes, so the number of
            // players behind a row can shrink.
            if (i >= t.size() || t[i].size() < 11) continue;
            play.push_back(t[i][2]);
            calendar.push_back(t[i][3]);
            // The measures are stored as level, highest piece, coins and production, in the order
            // of columns above. Summary and PlotScript rely on that order.
            for (int m = 0; m < MeasureCount; ++m) values[m].push_back(t[i][columns[m]]);
        }
        r.players = static_cast<int>(play.size());
        if (r.players == 0) continue;
        r.playMinutes = Quantile(play, 0.5);
        r.calendarDays = Quantile(calendar, 0.5);
        for (int m = 0; m < MeasureCount; ++m)
            r.measures[m] = {Quantile(values[m], 0.5), Quantile(values[m], 0.1), Quantile(values[m], 0.9)};
        rows.push_back(r);
    }
    milestones.clear();
    // Levels come first, then pieces, each in rising order from 2. A milestone nobody reached
    // still gets its entry, with reached at 0 and infinite bands.
    for (int kind = 0; kind < 2; ++kind) {
        const bool level = kind == 0;
        for (int value = 2; value <= (level ? levels : pieces); ++value) {
            const size_t s = slot(level, value);
            MilestoneBand b;
            b.level = level;
            b.value = value;
            // The slot holds infinity for those who never got there, so counting the finite days
            // counts the players who did.
            b.reached = static_cast<int>(
                std::count_if(days[s].begin(), days[s].end(), [](double d) { return std::isfinite(d); }));
            b.playHours = {Quantile(hours[s], 0.5), Quantile(hours[s], 0.1), Quantile(hours[s], 0.9)};
            b.calendarDays = {Quantile(days[s], 0.5), Quantile(days[s], 0.1), Quantile(days[s], 0.9)};
            milestones.push_back(b);
        }
    }
    return true;
}

// Four leading columns, then median, p10 and p90 for each measure. Adding or reordering a measure
// moves the columns that PlotScript names by number.
std::string PlayerBands::BandsCsv() const {
    std::string csv = "minute,players,play_minutes,calendar_days";
    for (const char* m : Measures) csv += std::string(",") + m + "_median," + m + "_p10," + m + "_p90";
    csv += "\n";
    for (const Row& r : rows) {
        csv += Format("%d,%d,%.3f,%.5f", r.minute, r.players, r.playMinutes, r.calendarDays);
        for (const Band& b : r.measures) csv += "," + Cell(b.median) + "," + Cell(b.p10) + "," + Cell(b.p90);
        csv += "\n";
    }
    return csv;
}

// Levels leave the name column empty, and bands that were not reached leave empty cells, so the
// columns line up for both kinds.
std::string PlayerBands::MilestoneBandsCsv() const {
    std::string csv =
        "kind,value,name,players,reached,play_hours_median,play_hours_p10,play_hours_p90,calendar_days_median,"
        "calendar_days_p10,calendar_days_p90\n";
    for (const MilestoneBand& m : milestones)
        csv += Format("%s,%d,%s,%d,%d,", m.level ? "level" : "piece", m.value,
                      m.level ? "" : LabReport::PieceName(m.value).c_str(), players, m.reached) +
               Cell(m.playHours.median) + "," + Cell(m.playHours.p10) + "," + Cell(m.playHours.p90) + "," +
               Cell(m.calendarDays.median) + "," + Cell(m.calendarDays.p10) + "," + Cell(m.calendarDays.p90) + "\n";
    return csv;
}

std::string PlayerBands::Summary() const {
    std::ostringstream md;
    // Seeds run on from the first: seed 5 with 20 players reads "seeds 5 to 24".
    md << "# Balance lab: " << players << " " << run.player << " players, " << run.days
       << (run.days == 1 ? " day" : " days") << ", ads " << run.ads << ", seeds " << run.seed << " to "
       << run.seed + static_cast<uint32_t>(players) - 1 << "\n\n";
    md << LabReport::TuningLine(run.tuningName, run.tuningDocument) << "\n\n";
    md << "Each player's own report is in seed-N/. Figures are the median and, in brackets, the 10th to 90th "
          "percentile band of the players.\n\n";
    // The last row is the latest minute that any player has, so with timelines of unequal length
    // it covers only the longest ones. back() needs a row to exist, hence the test.
    if (!rows.empty()) {
        const Row& end = rows.back();
        auto band = [](const Band& b, bool money) {
            auto f = [&](double v) { return money ? LabReport::Money(v) : Format("%g", v); };
            return f(b.median) + " [" + f(b.p10) + "–" + f(b.p90) + "]";
        };
        md << "At the end: level " << band(end.measures[0], false) << ", highest piece " << band(end.measures[1], false)
           << ", " << band(end.measures[2], true) << " coins, " << band(end.measures[3], true)
           << " coins per second.\n\n";
    }
    md << "## Flags\n\n";
    md << "- Content exhausted (the highest piece made): " << exhausted << " of " << players << " players";
    // The median is taken over the players whose run.json gives a day for it, not over all of
    // them.
    if (!exhaustedDays.empty()) md << Format(", median on calendar day %.2f", Quantile(exhaustedDays, 0.5));
    md << ".\n- Board stuck full (a piece thrown away): " << stuck << " of " << players << " players.\n";
    md << "- More than " << AdsPerDayFlag << " ads a day: " << manyAds << " of " << players << " players.\n";
    md << "- A level taking more than " << Format("%g", SlowLevelFactor) << " times the one before: " << slowLevels
       << " of " << players << " players.\n\n";
    // Writes a row for each listed value that has a milestone band, in the order of the list. The
    // loop over the milestones finds the band by kind and value, since the two kinds share one
    // vector.
    auto table = [&](bool level, const char* heading, std::initializer_list<int> values) {
        md << "| " << heading << " | reached | play hours | calendar days |\n|---|---|---|---|\n";
        for (int value : values)
            for (const MilestoneBand& m : milestones)
                if (m.level == level && m.value == value) {
                    md << "| " << value;
                    if (!level) md << " (" << LabReport::PieceName(value) << ")";
                    // A finite median may still have an open upper end: with 10 players of whom 6
                    // got there, the 90th percentile reads "not reached".
                    auto band = [](const Band& b) {
                        return std::isfinite(b.median) ? Days(b.median) + " [" + Days(b.p10) + "–" + Days(b.p90) + "]"
                                                       : std::string("not reached");
                    };
                    md << " | " << m.reached << " of " << players << " | " << band(m.playHours) << " | "
                       << band(m.calendarDays) << " |\n";
                }
        md << "\n";
    };
    md << "## Levels\n\n";
    table(true, "Level", {2, 5, 10, 15, 20, 25, 30, Ostrel::Games::Merge::Progress::MaxLevel});
    md << "## Pieces\n\n";
    table(false, "Piece", {5, 10, 15, 20, 25, 30, 35, Ostrel::Games::Merge::Piece::MaxLevel});
    md << "Every level and piece level is in milestone_bands.csv, each simulated minute in bands.csv.\n\n";
    // These picture names must match the ones PlotScript sets as its png outputs.
    md << "![Coins and production](coins.png)\n\n![Level and highest piece](progress.png)\n\n"
          "Over play time: ![Coins over play time](coins-play.png) ![Level over play time](progress-play.png)\n";
    return md.str();
}

// Writes two plots for each of two x axes in each of two formats, eight pictures in all. Settings
// carry over from one plot to the next in gnuplot, so each plot sets or undoes what the one before
// it changed.
std::string PlayerBands::PlotScript() const {
    const std::string title = std::to_string(players) + " " + run.player + " players, ads " + run.ads +
                              (run.tuningName.empty() ? "" : ", tuned") + "; median and 10th-90th percentile";
    std::string gp =
        "# Draws the bands' plots from bands.csv; run in the report's folder: gnuplot plots.gp\n"
        "set datafile separator ','\n"
        "set datafile missing ''\n"
        "set key top left\n"
        "set grid\n"
        "set style fill transparent solid 0.25 noborder\n";
    // Columns: play_minutes 3, calendar_days 4, then median, p10, p90 of level 5-7, piece 8-10, coins 11-13,
    // production 14-16.
    for (const char* format : {"png", "svg"}) {
        const std::string ext = format;
        for (int axis = 0; axis < 2; ++axis) {
            // Column 4 is in days already, while column 3 holds minutes of play, so 90 becomes 1.5
            // hours.
            const std::string x = axis == 0 ? "4" : "($3/60)";
            const std::string suffix = axis == 0 ? "" : "-play";
            gp += ext == "png" ? "set terminal pngcairo size 960,540 font 'DejaVu Sans,11'\n"
                               : "set terminal svg size 960,540 dynamic font 'DejaVu Sans,11'\n";
            gp += axis == 0 ? "set xlabel 'calendar days'\n" : "set xlabel 'hours of play (median)'\n";
            gp += "set output 'coins" + suffix + "." + ext + "'\n";
            gp += "set title 'Coins and production (" + title + ")'\n";
            // A logarithmic axis has no place for zero. Below, a 10th percentile of 0 is lifted to
            // 1e-3 so that the band keeps its lower edge, and a median of 0 becomes NaN and is not
            // drawn.
            gp += "set logscale y\nset format y '10^{%L}'\nset ylabel 'coins, coins per second'\n";
            gp += "plot 'bands.csv' skip 1 using " + x +
                  ":($12 > 0 ? $12 : 1e-3):13 with filledcurves lc 1 notitle, \\\n"
                  "     '' skip 1 using " +
                  x +
                  ":($11 > 0 ? $11 : NaN) with steps lw 1.5 lc 1 title 'coins', \\\n"
                  "     '' skip 1 using " +
                  x +
                  ":($15 > 0 ? $15 : 1e-3):16 with filledcurves lc 2 notitle, \\\n"
                  "     '' skip 1 using " +
                  x + ":($14 > 0 ? $14 : NaN) with steps lw 1.5 lc 2 title 'production per second'\n";
            gp += "set output 'progress" + suffix + "." + ext + "'\n";
            gp += "set title 'Level and highest piece (" + title + ")'\n";
            // Takes back the logarithmic scale of the coins plot. The fixed range gives level and
            // highest piece one common scale with room for both maximums.
            gp += "unset logscale y\nset format y '%g'\nset ylabel 'level'\nset yrange [0:40]\n";
            gp += "plot 'bands.csv' skip 1 using " + x +
                  ":6:7 with filledcurves lc 1 notitle, \\\n"
                  "     '' skip 1 using " +
                  x +
                  ":5 with steps lw 2 lc 1 title 'level', \\\n"
                  "     '' skip 1 using " +
                  x +
                  ":9:10 with filledcurves lc 2 notitle, \\\n"
                  "     '' skip 1 using " +
                  x + ":8 with steps lw 2 lc 2 title 'highest piece'\n";
            // Gives the range back to gnuplot, or the next coins plot would be held to 0 to 40.
            gp += "set yrange [*:*]\n";
        }
    }
    // Closes the last picture.
    gp += "unset output\n";
    return gp;
}

// The seed is that of the first player, and the four flag entries are numbers of players.
std::string PlayerBands::RunJson() const {
    nlohmann::json j;
    j["player"] = run.player;
    j["ads"] = run.ads;
    j["days"] = run.days;
    j["seed"] = run.seed;
    j["players"] = players;
    j["tuning"] = run.tuningName;
    j["tuningDocument"] = run.tuningDocument;
    j["contentExhausted"] = exhausted;
    j["boardStuck"] = stuck;
    j["manyAds"] = manyAds;
    j["slowLevels"] = slowLevels;
    return j.dump(2) + "\n";
}

// Writes just the two tables, without the summary, the script or run.json; Write produces these
// same two along with the rest.
bool PlayerBands::WriteBands(std::string& error) const {
    return ReportFiles::WriteEach(dir, {{"bands.csv", BandsCsv()}, {"milestone_bands.csv", MilestoneBandsCsv()}},
                                  error);
}

bool PlayerBands::Write(std::string& error) const {
    return ReportFiles::WriteEach(dir,
                                  {{"bands.csv", BandsCsv()},
                                   {"milestone_bands.csv", MilestoneBandsCsv()},
                                   {"summary.md", Summary()},
                                   {"plots.gp", PlotScript()},
                                   {"run.json", RunJson()}},
                                  error);
}

// The script reads bands.csv from the folder, so Write or WriteBands must have run before.
bool PlayerBands::Plot(std::string& error) const {
    return ReportFiles::Plot(dir, PlotScript(), error);
}

}  // namespace App::Lab
