/*
 * Compares several lab reports, the first being the base that the others are measured against.
 * Read loads each report folder into a Side and makes the labels distinct; the CSV builders,
 * Markdown and PlotScript then derive their texts from those sides without changing them. Write
 * stores these texts with a copy of each run's bands, and Plot hands the same script over for
 * drawing. Most of the builders take sides.front(), so Read must have succeeded with at least one
 * report first. The plot script finds its data by file name and column number, so the CSV layouts
 * and the script have to change together.
 */
#include "app/Lab/LabComparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/Lab/LabReport.h"
#include "app/Lab/ReportFiles.h"
#include "content/ContentData.h"

namespace App::Lab {

namespace {

// Stands for a milestone not reached. Differences with it come out infinite, or NaN when both
// sides are infinite, so a single isfinite check catches every such case.
constexpr double Infinity = std::numeric_limits<double>::infinity();

// ok tells only whether the file could be opened; an empty file gives an empty text with ok true.
std::string ReadText(const std::filesystem::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// With a finite median but a p90 that is not, the text reads like "12.3 [10.1–not reached]": part
// of the players got there, the slowest did not.
std::string Band(const PlayerBands::Band& b, int players) {
    if (!std::isfinite(b.median)) return "not reached";
    if (players <= 1) return Format("%.1f", b.median);
    auto f = [](double v) { return std::isfinite(v) ? Format("%.1f", v) : std::string("not reached"); };
    return f(b.median) + " [" + f(b.p10) + "–" + f(b.p90) + "]";
}

// Whole-number milestones every fifth level and piece.
constexpr int Steps[] = {5, 10, 15, 20, 25, 30, 35};

// Student's t at 97.5 % for 1 to 30 degrees of freedom; beyond, 1.96 + 2.4 / df is within 0.003 of it.
constexpr double T975[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                           2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                           2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};

double T(int df) {
    return df <= 30 ? T975[df - 1] : 1.96 + 2.4 / df;
}

std::string Rounded(double v) {
    return Format("%.4g", v);
}

// The sign is chosen after rounding: the printed text is read back, and if it is zero it gets "±".
// So -0.04 with "%.1f" shows as "±0.0" and not as a negative zero. NaN and infinity become a dash.
std::string Signed(double v, const char* format) {
    if (!std::isfinite(v)) return "–";
    const std::string text = Format(format, std::fabs(v));
    if (std::strtod(text.c_str(), nullptr) == 0.0) return "±" + text;
    return (v < 0 ? "−" : "+") + text;
}

// A tuning's name for a label: its file's name without folders and .json.
std::string TuningLabel(const std::string& name) {
    if (name.empty()) return "shipped";
    return std::filesystem::path(name).stem().string();
}

// Follows the keys down from the document and gives null as soon as one is missing or its parent
// is not an object. The pointer leads into the document, so it holds only while that lives
// unchanged.
const nlohmann::json* At(const nlohmann::json& document, const std::vector<std::string>& path) {
    const nlohmann::json* node = &document;
    for (const std::string& key : path) {
        if (!node->is_object()) return nullptr;
        const auto it = node->find(key);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return node;
}

}  // namespace

LabComparison::LabComparison(std::filesystem::path folder) : dir(std::move(folder)) {}

// Gives a for 0, z for 25 and r27 for 26. Write names the copied bands with it and PlotScript asks
// for them by it, so both have to use the same index into sides.
std::string LabComparison::Letter(size_t i) {
    return i < 26 ? std::string(1, static_cast<char>('a' + i)) : "r" + std::to_string(i + 1);
}

std::string LabComparison::GnuplotText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // The cast keeps the bytes of UTF-8 letters: where char is signed they are negative and
        // would otherwise be dropped as control characters. Line breaks do go, as one would end
        // the quoted string in the script.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) continue;
        out += c;
        // Within single quotes gnuplot reads two quotes as one and nothing else specially.
        if (c == '\'') out += '\'';
    }
    return out;
}

// Either time may be infinite, which reads "not reached" and leaves out the difference. Markdown
// searches the finished line for "±0.0" to tell whether a milestone moved, so that text must stay
// the same in both places.
std::string LabComparison::DifferenceLine(const std::string& what, double from, double to) {
    auto days = [](double v) { return std::isfinite(v) ? Format("%.1f", v) : std::string("not reached"); };
    std::string line = what + ": " + days(from) + " → " + days(to) + (std::isfinite(to) ? " days" : "");
    if (std::isfinite(from) && std::isfinite(to)) {
        // Rounded as shown, so the difference always matches the two figures.
        const double d = std::round(to * 10.0) / 10.0 - std::round(from * 10.0) / 10.0;
        // After rounding, the gap is either zero or about a tenth or more, so 0.05 parts the two
        // without trusting exact floating-point results.
        if (std::fabs(d) < 0.05) {
            line += ", ±0.0";
        } else {
            line += d < 0 ? ", −" + Format("%.1f", -d) : ", +" + Format("%.1f", d);
        }
    }
    return line;
}

// The interval is the mean plus and minus t times the standard error. For 1, 2 and 3 the mean is
// 2, the squares sum to 2, the standard error is sqrt(2 / 2 / 3) = 0.577 and t for 2 degrees is
// 4.303, giving about -0.48 to 4.48. No values make all three figures NaN; one value has a mean
// but NaN bounds, as a spread needs two.
LabComparison::Interval LabComparison::MeanInterval(const std::vector<double>& differences) {
    Interval in;
    in.pairs = static_cast<int>(differences.size());
    if (differences.empty()) {
        in.mean = in.low = in.high = std::nan("");
        return in;
    }
    double sum = 0;
    for (double d : differences) sum += d;
    in.mean = sum / in.pairs;
    if (in.pairs < 2) {
        in.low = in.high = std::nan("");
        return in;
    }
    double squares = 0;
    for (double d : differences) squares += (d - in.mean) * (d - in.mean);
    const double half = T(in.pairs - 1) * std::sqrt(squares / (in.pairs - 1) / in.pairs);
    in.low = in.mean - half;
    in.high = in.mean + half;
    return in;
}

// Lists what a tuning document changes against the shipped content, one line per number or list.
// Empty, unreadable or non-object text gives no lines, and so does a tuning that repeats the
// shipped values; Markdown describes all of these as the shipped economy.
std::vector<std::string> LabComparison::TuningDifferences(const std::string& text) {
    // With exceptions switched off, bad JSON comes back as a discarded value, which is not an
    // object and so ends in the empty result below.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (text.empty() || !document.is_object()) return {};
    const auto economyText = Content::ContentData("economy.json");
    const auto achievementsText = Content::ContentData("achievements.json");
    nlohmann::json shipped = economyText ? nlohmann::json::parse(*economyText, nullptr, false) : nlohmann::json();
    // The achievements live in a content file of their own, but a tuning holds them under this
    // key; hanging them here lets one path lookup serve both.
    if (achievementsText) shipped["achievements"] = nlohmann::json::parse(*achievementsText, nullptr, false);
    std::vector<std::string> lines;
    // Every number or list of the tuning, by its dotted path.
    auto walk = [&](auto& self, const nlohmann::json& node, std::vector<std::string>& path) -> void {
        if (node.is_object()) {
            for (const auto& [key, value] : node.items()) {
                path.push_back(key);
                self(self, value, path);
                path.pop_back();
            }
            return;
        }
        std::string name;
        for (const std::string& p : path) name += (name.empty() ? "" : ".") + p;
        const nlohmann::json* was = At(shipped, path);
        if (node.is_number()) {
            const double v = node.get<double>();
            if (!was || !was->is_number()) {
                // Not a number of the shipped economy: a factor on a whole table.
                lines.push_back(name + ": ×" + Rounded(v));
            } else if (was->get<double>() != v) {
                lines.push_back(name + ": " + Rounded(was->get<double>()) + " → " + Rounded(v));
            }
            return;
        }
        // Lists can be compared entry by entry only when both have the same length; other lists
        // fall through to the plain dump at the end.
        if (node.is_array() && was && was->is_array() && was->size() == node.size()) {
            std::vector<size_t> changed;
            std::set<std::string> ratios;
            for (size_t i = 0; i < node.size(); ++i) {
                if (!node[i].is_number() || !(*was)[i].is_number()) continue;
                const double a = (*was)[i].get<double>(), b = node[i].get<double>();
                if (a == b) continue;
                changed.push_back(i);
                // Ratios are collected as text of three digits, so that a table scaled by one
                // factor and then rounded still counts as one ratio. A shipped zero has no ratio
                // and is marked "new".
                ratios.insert(a != 0 ? Format("%.3g", b / a) : "new");
            }
            if (changed.empty()) return;
            std::string line = name + ": " + std::to_string(changed.size()) + " of " + std::to_string(node.size()) +
                               " entries changed";
            // A table going from 10, 20, 30 to 15, 30, 45 reads "3 of 3 entries changed, each
            // ×1.5". With differing ratios, or a lone "new", the first four changes are spelled
            // out instead, with dots if there are more.
            if (ratios.size() == 1 && *ratios.begin() != "new") {
                line += ", each ×" + *ratios.begin();
            } else {
                for (size_t k = 0; k < changed.size() && k < 4; ++k) {
                    const size_t i = changed[k];
                    line += std::string(k ? "; " : ": ") + "[" + std::to_string(i) + "] " +
                            Rounded((*was)[i].get<double>()) + " → " + Rounded(node[i].get<double>());
                }
                if (changed.size() > 4) line += "; ...";
            }
            lines.push_back(line);
            return;
        }
        // What is left, such as strings, booleans and lists without a shipped match of the same
        // length, is shown as its JSON, whether or not it differs from the shipped value.
        lines.push_back(name + ": " + node.dump());
    };
    std::vector<std::string> path;
    walk(walk, document, path);
    return lines;
}

// Loads the reports in the given order, which fixes the base, the letters and the plot colours.
// The first report that fails stops the reading with error set and false returned; the sides
// loaded before it stay in place, so the object is not to be used until a later Read succeeds.
bool LabComparison::Read(const std::vector<std::filesystem::path>& reports, const std::vector<std::string>& labels,
                         std::string& error) {
    sides.clear();
    for (size_t i = 0; i < reports.size(); ++i) {
        Side side;
        side.folder = reports[i];
        bool ok = false;
        const std::string runText = ReadText(side.folder / "run.json", ok);
        const nlohmann::json run = nlohmann::json::parse(runText, nullptr, false);
        if (!ok || !run.is_object()) {
            error = "'" + side.folder.string() + "' is not a lab report (no readable run.json)";
            return false;
        }
        // A run.json without this key passes. Where it is present it must be the integer 0; any
        // other type is refused along with real counts.
        if (const auto failed = run.find("failedSaves");
            failed != run.end() && (!failed->is_number_integer() || failed->get<int64_t>() != 0)) {
            error = "'" + side.folder.string() + "' was played by a game that could not save (" + failed->dump() +
                    " failed saves): its numbers are not a healthy game's";
            return false;
        }
        side.players = run.value("players", 1);
        side.days = run.value("days", 0);
        side.kind = run.value("player", std::string("?"));
        side.ads = run.value("ads", std::string("?"));
        side.description = std::to_string(side.players) + " " + side.kind +
                           (side.players == 1 ? " player" : " players") + ", " + std::to_string(side.days) +
                           (side.days == 1 ? " day" : " days") + ", ads " + side.ads + ", seed" +
                           (side.players == 1 ? " " : "s from ") + std::to_string(run.value("seed", 0u));
        // Labels go by position; reports beyond the end of the list are named after their tuning.
        side.label = i < labels.size() ? labels[i] : TuningLabel(run.value("tuning", std::string()));
        // The bands are kept twice: as raw text, which Write copies out unchanged for the plots,
        // and as parsed rows, which RatioCsv calculates with.
        side.bandsCsv = ReadText(side.folder / "bands.csv", ok);
        if (!ok) {
            error = "'" + side.folder.string() + "' has no bands.csv";
            return false;
        }
        if (!PlayerBands::ReadCsv(side.folder / "bands.csv", side.bandRows, error)) return false;
        std::vector<std::vector<double>> rows;
        if (!PlayerBands::ReadCsv(side.folder / "milestone_bands.csv", rows, error)) return false;
        // The parsed rows hold numbers only, so whether a row is a level or a piece has to come
        // from its text. The file is opened again and, with the header skipped, its lines are
        // taken in step with the rows.
        std::ifstream in(side.folder / "milestone_bands.csv");
        std::string line;
        std::getline(in, line);
        for (const auto& r : rows) {
            // Columns up to index 10 are read below, so a shorter row ends the list, as does
            // running out of lines.
            if (!std::getline(in, line) || r.size() < 11) break;
            PlayerBands::MilestoneBand m;
            m.level = line.rfind("level,", 0) == 0;
            m.value = static_cast<int>(r[1]);
            m.reached = static_cast<int>(r[4]);
            // NaN turns into infinity, the one mark for "not reached" used in the rest of the
            // comparison.
            auto cell = [](double v) { return std::isnan(v) ? Infinity : v; };
            m.playHours = {cell(r[5]), cell(r[6]), cell(r[7])};
            m.calendarDays = {cell(r[8]), cell(r[9]), cell(r[10])};
            side.milestones.push_back(m);
        }
        if (!side.outcomes.Read(side.folder, error)) return false;
        sides.push_back(std::move(side));
    }
    // Two runs of one tuning are told apart by their folders, then by their places.
    std::map<std::string, int> uses;
    for (const Side& s : sides) ++uses[s.label];
    for (Side& s : sides)
        if (uses[s.label] > 1 && labels.empty()) s.label += " (" + s.folder.string() + ")";
    // The first step may have settled the clashes, so the labels are counted afresh before any
    // number is added.
    uses.clear();
    for (const Side& s : sides) ++uses[s.label];
    for (size_t i = 0; i < sides.size(); ++i)
        if (uses[sides[i].label] > 1) sides[i].label += " #" + std::to_string(i + 1);
    return true;
}

// Null means the report has no row for this milestone, which callers treat as not reached. The
// pointer leads into the side's own list.
const PlayerBands::MilestoneBand* LabComparison::Find(const Side& side, bool level, int value) const {
    for (const auto& m : side.milestones)
        if (m.level == level && m.value == value) return &m;
    return nullptr;
}

// Matches the players of the base and the other run by seed and gives other minus base, so a
// negative figure means sooner. Players missing from the other run, or without a finite day for
// the level in both, are left out. The two lists are filled together, so they have the same length
// and order.
void LabComparison::Paired(const Side& other, int level, std::vector<double>& hours, std::vector<double>& days) const {
    hours.clear();
    days.clear();
    const size_t l = static_cast<size_t>(level);
    for (const auto& p : sides.front().outcomes.Players()) {
        const auto* q = other.outcomes.Seed(p.seed);
        if (!q || !std::isfinite(p.levelDays[l]) || !std::isfinite(q->levelDays[l])) continue;
        hours.push_back(q->levelHours[l] - p.levelHours[l]);
        days.push_back(q->levelDays[l] - p.levelDays[l]);
    }
}

// Notes where a run is not comparable with the base; nothing is refused, and the tables are still
// written. One pair of runs can raise several warnings, for instance a different length as well as
// different ads.
std::vector<std::string> LabComparison::Warnings() const {
    std::vector<std::string> warnings;
    const Side& base = sides.front();
    for (size_t i = 1; i < sides.size(); ++i) {
        const Side& s = sides[i];
        auto say = [&](const std::string& what, const std::string& a, const std::string& b) {
            warnings.push_back("**" + what + " differ**: " + base.label + " " + a + ", " + s.label + " " + b +
                               "; the figures are not like for like.");
        };
        if (s.days != base.days) say("Lengths", std::to_string(base.days) + " days", std::to_string(s.days) + " days");
        if (s.kind != base.kind) say("Player kinds", base.kind, s.kind);
        if (s.players != base.players)
            say("Player counts", std::to_string(base.players) + " players", std::to_string(s.players) + " players");
        if (s.ads != base.ads) say("Ad policies", "ads " + base.ads, "ads " + s.ads);
        bool shared = false;
        // One seed found in both runs is enough to make pairing possible.
        for (const auto& p : base.outcomes.Players()) shared = shared || s.outcomes.Seed(p.seed);
        if (!shared)
            warnings.push_back("**No seed in common**: " + base.label + " and " + s.label +
                               " played different seeds, so none of their players can be paired.");
    }
    return warnings;
}

// Writes 14 rows for each run after the base: seven levels, then seven pieces. The figures are
// medians over all players of a run, unlike the paired files, which compare player by player.
std::string LabComparison::MilestonesCsv() const {
    std::string csv =
        "kind,value,base_calendar_days,other_calendar_days,difference_days,base_play_hours,other_play_hours,"
        "difference_hours,other\n";
    // An empty cell stands for a time not reached. A difference is empty as soon as either side
    // is, since infinity minus anything is not finite.
    auto cell = [](double v) { return std::isfinite(v) ? Format("%.5f", v) : std::string(); };
    const Side& a = sides.front();
    for (size_t i = 1; i < sides.size(); ++i) {
        const Side& b = sides[i];
        for (int kind = 0; kind < 2; ++kind)
            for (int value : Steps) {
                const auto* ma = Find(a, kind == 0, value);
                const auto* mb = Find(b, kind == 0, value);
                const double da = ma ? ma->calendarDays.median : Infinity, db = mb ? mb->calendarDays.median : Infinity;
                const double ha = ma ? ma->playHours.median : Infinity, hb = mb ? mb->playHours.median : Infinity;
                csv += std::string(kind == 0 ? "level" : "piece") + "," + std::to_string(value) + "," + cell(da) + "," +
                       cell(db) + "," + cell(db - da) + "," + cell(ha) + "," + cell(hb) + "," + cell(hb - ha) + "," +
                       ReportFiles::CsvText(b.label) + "\n";
            }
    }
    return csv;
}

// Gives one row for each seed played in both runs and each milestone level. Levels that a player
// did not reach still get their row, with empty cells, whereas Paired drops them.
std::string LabComparison::PairedCsv() const {
    std::string csv =
        "other,seed,level,base_play_hours,other_play_hours,difference_hours,base_calendar_days,other_calendar_days,"
        "difference_days\n";
    auto cell = [](double v) { return std::isfinite(v) ? Format("%.6f", v) : std::string(); };
    for (size_t i = 1; i < sides.size(); ++i)
        for (const auto& p : sides.front().outcomes.Players()) {
            const auto* q = sides[i].outcomes.Seed(p.seed);
            if (!q) continue;
            for (int level : Steps) {
                const size_t l = static_cast<size_t>(level);
                csv += ReportFiles::CsvText(sides[i].label) + "," + std::to_string(p.seed) + "," +
                       std::to_string(level) + "," + cell(p.levelHours[l]) + "," + cell(q->levelHours[l]) + "," +
                       cell(q->levelHours[l] - p.levelHours[l]) + "," + cell(p.levelDays[l]) + "," +
                       cell(q->levelDays[l]) + "," + cell(q->levelDays[l] - p.levelDays[l]) + "\n";
            }
        }
    return csv;
}

std::string LabComparison::PairedSummaryCsv() const {
    std::string csv = "other,level,pairs,mean_hours,low_hours,high_hours,mean_days,low_days,high_days\n";
    auto cell = [](double v) { return std::isfinite(v) ? Format("%.6f", v) : std::string(); };
    for (size_t i = 1; i < sides.size(); ++i)
        for (int level : Steps) {
            std::vector<double> hours, days;
            Paired(sides[i], level, hours, days);
            const Interval h = MeanInterval(hours), d = MeanInterval(days);
            // The count from the hours serves the days too, as Paired fills both lists together. A
            // level with no pairs keeps its row here with 0 and empty cells, while the table in
            // Markdown leaves it out.
            csv += ReportFiles::CsvText(sides[i].label) + "," + std::to_string(level) + "," + std::to_string(h.pairs) +
                   "," + cell(h.mean) + "," + cell(h.low) + "," + cell(h.high) + "," + cell(d.mean) + "," +
                   cell(d.low) + "," + cell(d.high) + "\n";
        }
    return csv;
}

std::string LabComparison::MediansCsv() const {
    std::string csv = "run";
    for (const EndMeasure& m : EndMeasures) csv += std::string(",") + m.name;
    csv += "\n";
    for (const Side& s : sides) {
        csv += ReportFiles::CsvText(s.label);
        for (int m = 0; m < EndMeasureCount; ++m) {
            std::vector<double> values;
            for (const auto& p : s.outcomes.Players())
                if (!std::isnan(p.end[m])) values.push_back(p.end[m]);
            const double median = PlayerBands::Quantile(values, 0.5);
            csv += "," + (std::isfinite(median) ? Format("%.9g", median) : std::string());
        }
        csv += "\n";
    }
    return csv;
}

// Divides each run's median coins and production by the base's at the same row. PlotScript picks
// the columns by number: minute, hours, then coins and production for each further run in turn.
std::string LabComparison::RatioCsv() const {
    // bands.csv: minute 0, play_minutes 2, coins median 10, production median 13, level median 4.
    std::string csv = "minute,play_hours";
    for (size_t i = 1; i < sides.size(); ++i)
        for (const char* m : {"coins", "production"}) csv += "," + Letter(i) + "_" + m + "_ratio";
    csv += "\n";
    const auto& base = sides.front().bandRows;
    for (size_t r = 0; r < base.size(); ++r) {
        // A row shorter than 16 columns is passed over, which also makes the reads at 10 and 13
        // valid.
        if (base[r].size() < 16) continue;
        csv += Format("%d,%.4f", static_cast<int>(base[r][0]), base[r][0] / 60.0);
        for (size_t i = 1; i < sides.size(); ++i)
            for (const size_t column : {size_t{10}, size_t{13}}) {
                const auto& rows = sides[i].bandRows;
                const double a = base[r][column];
                // Rows are matched by position, so row r is taken as the same minute in all runs.
                // A run with fewer rows gives NaN and an empty cell.
                const double b = r < rows.size() && rows[r].size() > column ? rows[r][column] : std::nan("");
                // Base coins of 200 against 250 give 1.25. A base of zero, below zero or NaN
                // leaves the cell empty instead of dividing.
                csv += "," + (a > 0 && std::isfinite(b) ? Format("%.6g", b / a) : std::string());
            }
        csv += "\n";
    }
    return csv;
}

// Builds the report from the same helpers as the CSV files, so its figures agree with theirs apart
// from rounding. It goes from warnings and tunings to the milestone medians, the paired
// differences, the end figures, the bands and the links to the plots.
std::string LabComparison::Markdown() const {
    std::ostringstream md;
    const Side& a = sides.front();
    md << "# Balance lab: " << sides.size() << " designs side by side\n\n";
    for (const std::string& w : Warnings()) md << "> " << w << "\n>\n";
    if (!Warnings().empty()) md << "\n";
    for (size_t i = 0; i < sides.size(); ++i) {
        const Side& s = sides[i];
        md << "- **" << s.label << "**" << (i == 0 ? " (the base)" : "") << ": " << s.folder.string() << " — "
           << s.description << ".";
        const std::vector<std::string> tuning = TuningDifferences(s.outcomes.tuningDocument);
        if (tuning.empty()) {
            md << " The shipped economy.\n";
        } else {
            md << " Tuned from the shipped economy (" << s.outcomes.tuningName << "):\n";
            for (const std::string& t : tuning) md << "  - " << t << "\n";
        }
    }
    md << "\nMedian calendar days to each milestone, " << a.label
       << " → the other, and the difference (negative: sooner than " << a.label << ").\n\n";
    for (size_t i = 1; i < sides.size(); ++i) {
        const Side& b = sides[i];
        int moved = 0;
        // With only two runs there is a single comparison, so its own heading is dropped and the
        // ones below move up a level.
        if (sides.size() > 2) md << "## " << b.label << " against " << a.label << "\n\n";
        for (int kind = 0; kind < 2; ++kind) {
            md << (sides.size() > 2 ? "### " : "## ") << (kind == 0 ? "Levels\n\n" : "Pieces\n\n");
            for (int value : Steps) {
                const auto* ma = Find(a, kind == 0, value);
                const auto* mb = Find(b, kind == 0, value);
                const double da = ma ? ma->calendarDays.median : Infinity, db = mb ? mb->calendarDays.median : Infinity;
                const std::string what = (kind == 0 ? "level " : "piece ") + std::to_string(value);
                const std::string line = DifferenceLine(what, da, db);
                // If both times are finite, the rounded line decides, so a shift that shows as
                // ±0.0 does not count as moved. Otherwise nothing moved only if neither run got
                // there; reached in one and not in the other counts as a move.
                const bool same = std::isfinite(da) && std::isfinite(db) ? line.find("±0.0") != std::string::npos
                                                                         : std::isfinite(da) == std::isfinite(db);
                if (!same) ++moved;
                md << "- " << line << "\n";
            }
            md << "\n";
        }
        md << (moved == 0 ? "No milestone moved.\n\n" : std::to_string(moved) + " milestones moved.\n\n");
    }

    md << "## The same players, paired\n\n"
          "Each seed plays the same game in every run, so its own times can be set side by side: the mean of its "
          "difference from "
       << a.label
       << " and the 95 % confidence interval of that mean (Student's t), over the seeds that reached the level in "
          "both. A calendar difference can be much larger than the play-time one when it pushes a player into their "
          "next session.\n\n";
    md << "| Run | Level | pairs | play hours: mean difference [95 % CI] | calendar days: mean difference [95 % CI] "
          "|\n|---|---|---|---|---|\n";
    for (size_t i = 1; i < sides.size(); ++i)
        for (int level : Steps) {
            std::vector<double> hours, days;
            Paired(sides[i], level, hours, days);
            // Without a shared player who reached the level in both runs there is nothing to
            // average, so the row is left out.
            if (hours.empty()) continue;
            const Interval h = MeanInterval(hours), d = MeanInterval(days);
            auto text = [](const Interval& in, const char* format) {
                std::string t = Signed(in.mean, format);
                // A single pair has NaN bounds and is shown by its mean alone.
                if (std::isfinite(in.low)) t += " [" + Signed(in.low, format) + ", " + Signed(in.high, format) + "]";
                return t;
            };
            // Hours of play with the mean in minutes too: a gap that matters is often a few minutes.
            md << "| " << sides[i].label << " | " << level << " | " << h.pairs << " | " << text(h, "%.3f") << " h ("
               << Signed(h.mean * 60.0, "%.1f") << " min) | " << text(d, "%.2f") << " d |\n";
        }
    md << "\nEach seed's times are in paired.csv, the means and intervals in paired_summary.csv.\n\n";

    md << "## At the end of the run\n\nThe median of the players.\n\n| |";
    for (const Side& s : sides) md << " " << s.label << " |";
    md << "\n|---|";
    for (size_t i = 0; i < sides.size(); ++i) md << "---|";
    md << "\n";
    for (int m = 0; m < EndMeasureCount; ++m) {
        md << "| " << EndMeasures[m].title << " |";
        double baseMedian = 0;
        for (size_t i = 0; i < sides.size(); ++i) {
            std::vector<double> values;
            for (const auto& p : sides[i].outcomes.Players())
                if (!std::isnan(p.end[m])) values.push_back(p.end[m]);
            const double median = PlayerBands::Quantile(values, 0.5);
            // The base is the first column, so its median is known before any other cell needs it
            // for the percentage.
            if (i == 0) baseMedian = median;
            std::string cell = !std::isfinite(median) ? "–"
                               : EndMeasures[m].money ? LabReport::Money(median)
                                                      : Format("%g", median);
            // A base median of 200 and 250 in this run add "(+25.0 %)". With a zero or non-finite
            // base there is no percentage to give.
            if (i > 0 && std::isfinite(median) && baseMedian != 0 && std::isfinite(baseMedian))
                cell += " (" + Signed(100.0 * (median / baseMedian - 1.0), "%.1f") + " %)";
            md << " " << cell << " |";
        }
        md << "\n";
    }
    // What a report says of its players as a whole (such as retention) where one has it.
    std::vector<std::string> extraKeys;
    for (const Side& s : sides)
        for (const auto& [key, value] : s.outcomes.extra)
            if (std::find(extraKeys.begin(), extraKeys.end(), key) == extraKeys.end()) extraKeys.push_back(key);
    for (const std::string& key : extraKeys) {
        md << "| " << key << " |";
        for (const Side& s : sides) {
            std::string cell = "–";
            for (const auto& [k, v] : s.outcomes.extra)
                if (k == key) cell = Format("%.3g", v);
            md << " " << cell << " |";
        }
        md << "\n";
    }
    md << "\nThe same in medians.csv.\n\n";

    md << "## Bands\n\n| Milestone |";
    for (const Side& s : sides) md << " " << s.label << ": days (band) | reached |";
    md << "\n|---|";
    for (size_t i = 0; i < sides.size(); ++i) md << "---|---|";
    md << "\n";
    for (int kind = 0; kind < 2; ++kind)
        for (int value : Steps) {
            // The row is built apart and added only when complete: if one run has no such
            // milestone, the whole row is dropped, so a half-filled line never reaches the table.
            std::string row = std::string("| ") + (kind == 0 ? "level " : "piece ") + std::to_string(value) + " |";
            bool all = true;
            for (const Side& s : sides) {
                const auto* m = Find(s, kind == 0, value);
                if (!m) {
                    all = false;
                    break;
                }
                // The player count is passed as 2 so that the band is always shown, even for a run
                // of one player.
                row += " " + Band(m->calendarDays, 2) + " | " + std::to_string(m->reached) + " |";
            }
            if (all) md << row << "\n";
        }
    md << "\nPlots (one colour and dash per run, named in the legend; shaded: the 10th-90th percentile band):\n\n"
          "![Level](level.png)\n\n![Highest piece](piece.png)\n\n![Coins](coins.png)\n\n"
          "![Production per second](production.png)\n\n"
          "![Level over play time](level-play.png)\n\n"
          "Against "
       << a.label
       << " at the same minute of play, on a linear scale (1: the same):\n\n"
          "![Coins ratio](coins-ratio.png)\n\n![Production ratio](production-ratio.png)\n";
    return md.str();
}

// Produces one gnuplot script that draws each plot twice, as png and as svg. Settings stay in
// force from one plot to the next, so each plot sets its own scale, range, labels and output
// again.
std::string LabComparison::PlotScript() const {
    // Only fixed names appear here as files: the reports' bands are copied in as a-bands.csv, b-bands.csv, ...;
    // the labels are quoted for gnuplot.
    std::string gp =
        "# Draws the comparison's plots; run in its folder: gnuplot plots.gp\n"
        "set datafile separator ','\n"
        "set datafile missing ''\n"
        "set key top left noenhanced\n"
        "set grid\n"
        "set style fill transparent solid 0.2 noborder\n";
    struct Plot {
        const char* name;
        const char* title;
        const char* axis;  // what the vertical axis counts
        // Gnuplot counts columns from 1, so coins, at index 10 in RatioCsv, is 11 here.
        int median;        // the column of the median; p10 and p90 follow
        bool log;
        bool play;
    };
    const Plot plots[] = {{"level", "Level", "level", 5, false, false},
                          {"piece", "Highest piece", "piece level", 8, false, false},
                          {"coins", "Coins", "coins", 11, true, false},
                          {"production", "Production per second", "coins per second", 14, true, false},
                          {"level-play", "Level over play time", "level", 5, false, true}};
    for (const char* format : {"png", "svg"}) {
        const std::string ext = format;
        const std::string terminal = ext == "png" ? "set terminal pngcairo size 960,540 font 'DejaVu Sans,11'\n"
                                                  : "set terminal svg size 960,540 dynamic font 'DejaVu Sans,11'\n";
        for (const Plot& p : plots) {
            // Column 3 holds minutes of play and is divided into hours; column 4 is used as it
            // stands for calendar days.
            const std::string x = p.play ? "($3/60)" : "4";
            const std::string m = std::to_string(p.median), lo = std::to_string(p.median + 1),
                              hi = std::to_string(p.median + 2);
            gp += terminal;
            gp += std::string("set xlabel '") + (p.play ? "hours of play (median)" : "calendar days") + "'\n";
            gp += std::string("set output '") + p.name + "." + ext + "'\n";
            gp += std::string("set title '") + p.title + ": median and 10th-90th percentile of each run'\n";
            if (p.log) {
                gp += "set logscale y\nset format y '10^{%L}'\nset ylabel '" + std::string(p.axis) +
                      "'\nset yrange [*:*]\n";
            } else {
                gp += "unset logscale y\nset format y '%g'\nset ylabel '" + std::string(p.axis) +
                      "'\nset yrange [0:40]\n";
            }
            // A log axis cannot show zero or less, so the lower edge of the band is lifted to
            // 0.001 there; otherwise the shading would break off where the low percentile is still
            // zero.
            const std::string low = p.log ? "($" + lo + " > 0 ? $" + lo + " : 1e-3)" : lo;
            std::string bandsPart, linesPart;
            // All bands go before all lines because gnuplot draws in order, and a later band would
            // tint the earlier lines. Each band ends with a comma and the lines put theirs in
            // front, so the two parts join into one plot command.
            for (size_t i = 0; i < sides.size(); ++i) {
                const std::string file = "'" + Letter(i) + "-bands.csv' skip 1 using ";
                const std::string lc = " lc " + std::to_string(i + 1);
                bandsPart += file + x + ":" + low + ":" + hi + " with filledcurves" + lc + " notitle, \\\n     ";
                // The dash pattern repeats after five runs: the sixth has the first one's dash
                // again but a colour number of its own.
                linesPart += std::string(i ? ", \\\n     " : "") + file + x + ":" + m + " with steps lw 2" + lc +
                             " dt " + std::to_string(i % 5 + 1) + " title '" + GnuplotText(sides[i].label) + "'";
            }
            gp += "plot " + bandsPart + linesPart + "\n";
        }
        // The ratios to the base, where a log scale would show a 15 % gap as a hair.
        const char* ratios[] = {"coins", "production"};
        for (int r = 0; r < 2; ++r) {
            gp += terminal;
            gp +=
                "set xlabel 'hours of play'\nunset logscale y\nset format y '%g'\nset yrange [*:*]\nset key bottom "
                "left\n";
            gp += std::string("set output '") + ratios[r] + "-ratio." + ext + "'\n";
            gp += std::string("set title 'Median ") + ratios[r] + " against " + GnuplotText(sides.front().label) +
                  " at the same minute of play' noenhanced\n";
            gp += std::string("set ylabel 'ratio of the medians'\n");
            // The grey line at 1 marks equality with the base. As it always comes first, every run
            // after it can start with a comma.
            gp += "plot 1 with lines lc rgb 'gray' dt 3 notitle";
            for (size_t i = 1; i < sides.size(); ++i)
                gp += ", \\\n     'ratio.csv' skip 1 using 2:" + std::to_string(2 + 2 * (i - 1) + r + 1) +
                      " with lines lw 2 lc " + std::to_string(i + 1) + " title '" + GnuplotText(sides[i].label) +
                      " / " + GnuplotText(sides.front().label) + "'";
            // The ratio plots moved the key to the bottom left; it goes back here because the svg
            // round draws the main plots next.
            gp += "\nset key top left\n";
        }
    }
    // Closes the last picture, so that it is written out in full.
    gp += "unset output\n";
    return gp;
}

// Builds all texts before the first file is written, then hands them over together. Needs a
// successful Read.
bool LabComparison::Write(std::string& error) const {
    std::vector<ReportFiles::File> files;
    for (size_t i = 0; i < sides.size(); ++i) files.push_back({Letter(i) + "-bands.csv", sides[i].bandsCsv});
    files.push_back({"milestones.csv", MilestonesCsv()});
    files.push_back({"paired.csv", PairedCsv()});
    files.push_back({"paired_summary.csv", PairedSummaryCsv()});
    files.push_back({"medians.csv", MediansCsv()});
    files.push_back({"ratio.csv", RatioCsv()});
    files.push_back({"comparison.md", Markdown()});
    files.push_back({"plots.gp", PlotScript()});
    return ReportFiles::WriteEach(dir, files, error);
}

bool LabComparison::Plot(std::string& error) const {
    // The script reads the band copies and ratio.csv by bare file name, so Write must have put
    // them in the folder beforehand.
    return ReportFiles::Plot(dir, PlotScript(), error);
}

}  // namespace App::Lab
