#include "app/Lab/LabComparison.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Lab/LabReport.h"
#include "app/Lab/ReportFiles.h"

namespace App::Lab {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

std::string ReadText(const std::filesystem::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Band(const PlayerBands::Band& b, int players) {
    if (!std::isfinite(b.median)) return "not reached";
    if (players <= 1) return Format("%.1f", b.median);
    auto f = [](double v) { return std::isfinite(v) ? Format("%.1f", v) : std::string("–"); };
    return f(b.median) + " [" + f(b.p10) + "–" + f(b.p90) + "]";
}

// Whole-number milestones every fifth level and piece.
constexpr int Steps[] = {5, 10, 15, 20, 25, 30, 35};

}  // namespace

LabComparison::LabComparison(std::filesystem::path folder) : dir(std::move(folder)) {}

std::string LabComparison::DifferenceLine(const std::string& what, double from, double to) {
    auto days = [](double v) { return std::isfinite(v) ? Format("%.1f", v) : std::string("not reached"); };
    std::string line = what + ": " + days(from) + " → " + days(to) + (std::isfinite(to) ? " days" : "");
    if (std::isfinite(from) && std::isfinite(to)) {
        // Rounded as shown, so the difference always matches the two figures.
        const double d = std::round(to * 10.0) / 10.0 - std::round(from * 10.0) / 10.0;
        if (std::fabs(d) < 0.05) {
            line += ", ±0.0";
        } else {
            line += d < 0 ? ", −" + Format("%.1f", -d) : ", +" + Format("%.1f", d);
        }
    }
    return line;
}

bool LabComparison::Read(const std::filesystem::path& pathA, const std::filesystem::path& pathB, std::string& error) {
    for (int i = 0; i < 2; ++i) {
        Side& side = i == 0 ? a : b;
        side.folder = i == 0 ? pathA : pathB;
        bool ok = false;
        const std::string runText = ReadText(side.folder / "run.json", ok);
        const nlohmann::json run = nlohmann::json::parse(runText, nullptr, false);
        if (!ok || !run.is_object()) {
            error = "'" + side.folder.string() + "' is not a lab report (no readable run.json)";
            return false;
        }
        if (const auto failed = run.find("failedSaves");
            failed != run.end() && (!failed->is_number_integer() || failed->get<int64_t>() != 0)) {
            error = "'" + side.folder.string() + "' was played by a game that could not save (" + failed->dump() +
                    " failed saves): its numbers are not a healthy game's";
            return false;
        }
        const int players = run.value("players", 1);
        const int days = run.value("days", 0);
        side.description = std::to_string(players) + " " + run.value("player", std::string("?")) +
                           (players == 1 ? " player" : " players") + ", " + std::to_string(days) +
                           (days == 1 ? " day" : " days") + ", ads " + run.value("ads", std::string("?")) + ", seed" +
                           (players == 1 ? " " : "s from ") + std::to_string(run.value("seed", 0u));
        side.tuning =
            LabReport::TuningLine(run.value("tuning", std::string()), run.value("tuningDocument", std::string()));
        side.bandsCsv = ReadText(side.folder / "bands.csv", ok);
        if (!ok) {
            error = "'" + side.folder.string() + "' has no bands.csv";
            return false;
        }
        std::vector<std::vector<double>> rows;
        if (!PlayerBands::ReadCsv(side.folder / "milestone_bands.csv", rows, error)) return false;
        std::ifstream in(side.folder / "milestone_bands.csv");
        std::string line;
        std::getline(in, line);
        side.milestones.clear();
        for (const auto& r : rows) {
            if (!std::getline(in, line) || r.size() < 11) break;
            PlayerBands::MilestoneBand m;
            m.level = line.rfind("level,", 0) == 0;
            m.value = static_cast<int>(r[1]);
            m.reached = static_cast<int>(r[4]);
            auto cell = [](double v) { return std::isnan(v) ? Infinity : v; };
            m.playHours = {cell(r[5]), cell(r[6]), cell(r[7])};
            m.calendarDays = {cell(r[8]), cell(r[9]), cell(r[10])};
            side.milestones.push_back(m);
        }
    }
    return true;
}

const PlayerBands::MilestoneBand* LabComparison::Find(const Side& side, bool level, int value) const {
    for (const auto& m : side.milestones)
        if (m.level == level && m.value == value) return &m;
    return nullptr;
}

std::string LabComparison::MilestonesCsv() const {
    std::string csv =
        "kind,value,a_calendar_days,b_calendar_days,difference_days,a_play_hours,b_play_hours,difference_hours\n";
    auto cell = [](double v) { return std::isfinite(v) ? Format("%.5f", v) : std::string(); };
    for (int kind = 0; kind < 2; ++kind)
        for (int value : Steps) {
            const auto* ma = Find(a, kind == 0, value);
            const auto* mb = Find(b, kind == 0, value);
            const double da = ma ? ma->calendarDays.median : Infinity, db = mb ? mb->calendarDays.median : Infinity;
            const double ha = ma ? ma->playHours.median : Infinity, hb = mb ? mb->playHours.median : Infinity;
            csv += std::string(kind == 0 ? "level" : "piece") + "," + std::to_string(value) + "," + cell(da) + "," +
                   cell(db) + "," + cell(db - da) + "," + cell(ha) + "," + cell(hb) + "," + cell(hb - ha) + "\n";
        }
    return csv;
}

std::string LabComparison::Markdown() const {
    std::ostringstream md;
    md << "# Balance lab: two designs side by side\n\n";
    md << "- **A**: " << a.folder.string() << " — " << a.description << ". " << a.tuning << "\n";
    md << "- **B**: " << b.folder.string() << " — " << b.description << ". " << b.tuning << "\n\n";
    md << "Median calendar days to each milestone, A → B, and the difference (B − A; negative: B gets there "
          "sooner).\n\n";
    int moved = 0;
    for (int kind = 0; kind < 2; ++kind) {
        md << (kind == 0 ? "## Levels\n\n" : "## Pieces\n\n");
        for (int value : Steps) {
            const auto* ma = Find(a, kind == 0, value);
            const auto* mb = Find(b, kind == 0, value);
            const double da = ma ? ma->calendarDays.median : Infinity, db = mb ? mb->calendarDays.median : Infinity;
            const std::string what = (kind == 0 ? "level " : "piece ") + std::to_string(value);
            const std::string line = DifferenceLine(what, da, db);
            const bool same = std::isfinite(da) && std::isfinite(db) ? line.find("±0.0") != std::string::npos
                                                                     : std::isfinite(da) == std::isfinite(db);
            if (!same) ++moved;
            md << "- " << line << "\n";
        }
        md << "\n";
    }
    md << (moved == 0 ? "No milestone moved.\n\n" : std::to_string(moved) + " milestones moved.\n\n");
    md << "| Milestone | A: days (band) | B: days (band) | A: reached | B: reached |\n|---|---|---|---|---|\n";
    for (int kind = 0; kind < 2; ++kind)
        for (int value : Steps) {
            const auto* ma = Find(a, kind == 0, value);
            const auto* mb = Find(b, kind == 0, value);
            if (!ma || !mb) continue;
            md << "| " << (kind == 0 ? "level " : "piece ") << value << " | " << Band(ma->calendarDays, 2) << " | "
               << Band(mb->calendarDays, 2) << " | " << ma->reached << " | " << mb->reached << " |\n";
        }
    md << "\nPlots (A solid, B dashed; shaded: the 10th-90th percentile band):\n\n"
          "![Level](level.png)\n\n![Highest piece](piece.png)\n\n![Coins](coins.png)\n\n"
          "![Production per second](production.png)\n\n"
          "![Level over play time](level-play.png)\n";
    return md.str();
}

std::string LabComparison::PlotScript() const {
    // Only fixed names appear here: the two reports' bands are copied in as a-bands.csv and b-bands.csv.
    std::string gp =
        "# Draws the comparison's plots; run in its folder: gnuplot plots.gp\n"
        "set datafile separator ','\n"
        "set datafile missing ''\n"
        "set key top left\n"
        "set grid\n"
        "set style fill transparent solid 0.2 noborder\n";
    struct Plot {
        const char* name;
        const char* title;
        const char* axis;  // what the vertical axis counts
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
        for (const Plot& p : plots) {
            const std::string x = p.play ? "($3/60)" : "4";
            const std::string m = std::to_string(p.median), lo = std::to_string(p.median + 1),
                              hi = std::to_string(p.median + 2);
            gp += ext == "png" ? "set terminal pngcairo size 960,540 font 'DejaVu Sans,11'\n"
                               : "set terminal svg size 960,540 dynamic font 'DejaVu Sans,11'\n";
            gp += std::string("set xlabel '") + (p.play ? "hours of play (median)" : "calendar days") + "'\n";
            gp += std::string("set output '") + p.name + "." + ext + "'\n";
            gp +=
                std::string("set title '") + p.title + ": A (solid) and B (dashed), median and 10th-90th percentile'\n";
            if (p.log) {
                gp += "set logscale y\nset format y '10^{%L}'\nset ylabel '" + std::string(p.axis) +
                      "'\nset yrange [*:*]\n";
            } else {
                gp += "unset logscale y\nset format y '%g'\nset ylabel '" + std::string(p.axis) +
                      "'\nset yrange [0:40]\n";
            }
            const std::string low = p.log ? "($" + lo + " > 0 ? $" + lo + " : 1e-3)" : lo;
            gp += "plot 'a-bands.csv' skip 1 using " + x + ":" + low + ":" + hi +
                  " with filledcurves lc 1 notitle, \\\n"
                  "     'b-bands.csv' skip 1 using " +
                  x + ":" + low + ":" + hi +
                  " with filledcurves lc 2 notitle, \\\n"
                  "     'a-bands.csv' skip 1 using " +
                  x + ":" + m +
                  " with steps lw 2 lc 1 dt 1 title 'A', \\\n"
                  "     'b-bands.csv' skip 1 using " +
                  x + ":" + m + " with steps lw 2 lc 2 dt 2 title 'B'\n";
        }
    }
    gp += "unset output\n";
    return gp;
}

bool LabComparison::Write(std::string& error) const {
    return ReportFiles::WriteEach(dir,
                                  {{"a-bands.csv", a.bandsCsv},
                                   {"b-bands.csv", b.bandsCsv},
                                   {"milestones.csv", MilestonesCsv()},
                                   {"comparison.md", Markdown()},
                                   {"plots.gp", PlotScript()}},
                                  error);
}

bool LabComparison::Plot(std::string& error) const {
    return ReportFiles::Plot(dir, PlotScript(), error);
}

}  // namespace App::Lab
