/*
 * Turns KEY=FROM:TO:STEPS texts into a grid of tuning points, and the finished runs of those
 * points into a table, a summary and a gnuplot script. ParseAxis makes the axes, the constructor
 * crosses them into points, and PrepareTunings writes and checks one tuning file for each. Read
 * comes after the runs and before the output methods, which take their figures from the outcomes
 * it loads. The table, the summary and the script all walk the same ordered list of outcomes, and
 * the script addresses the table's columns by number, so a change to the table's layout must be
 * made in both.
 */
#include "app/Lab/LabSweep.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "app/Lab/LabReport.h"
#include "app/Lab/PlayerBands.h"
#include "app/Lab/ReportFiles.h"
#include "app/Lab/Tuning.h"

namespace App::Lab {

namespace {

// The limit is per axis: two axes of 100 values make a grid of 10,000 points, each with a run of
// its own.
constexpr int MostSteps = 100;
constexpr double Infinity = std::numeric_limits<double>::infinity();
// The levels whose time a sweep tables and plots.
constexpr int Levels[] = {5, 10, 15, 20, 25, 30, 35};

// ASCII letters and digits only, since the key becomes part of a folder and file name. It also
// refuses a second dot: "a.b.c" splits at the first one and leaves "b.c" as the name.
bool Word(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// The whole text must be one finite number: "1.2x" stops at the x, and strtod's "inf" and "nan"
// fail the last test. The empty text needs its own check because its end is already the
// terminator. out is overwritten even on failure.
bool ParseDouble(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(out);
}

// Infinity becomes an empty cell, which the plot script declares as gnuplot's missing value.
std::string Cell(double v) {
    return std::isfinite(v) ? Format("%.9g", v) : std::string();
}

std::string Shown(double v, bool money) {
    if (!std::isfinite(v)) return "not reached";
    return money ? LabReport::Money(v) : Format("%.3g", v);
}

}  // namespace

// Folder names, table cells and the script's filters share this text, so equal values stay equal
// wherever they are compared.
std::string LabSweep::Value(double v) {
    return Format("%.10g", v);
}

// "shop.priceScale=1:1.4:5" splits into group shop, name priceScale and range 1:1.4:5. Only the
// form is checked here; the key meets the tuning's own rules in PrepareTunings.
std::optional<LabSweep::Axis> LabSweep::ParseAxis(const std::string& text, std::string& error) {
    const std::string say = "--sweep '" + text + "': ";
    const size_t equals = text.find('=');
    const size_t dot = text.find('.');
    // The first dot must stand before the equals sign: in "rate=1.5:2:3" it belongs to a number,
    // so the key has no group.
    if (equals == std::string::npos || dot == std::string::npos || dot > equals) {
        error = say + "expected KEY=FROM:TO:STEPS with KEY a tuning's group.name, e.g. shop.priceScale=1:1.4:5";
        return std::nullopt;
    }
    Axis axis;
    axis.group = text.substr(0, dot);
    axis.name = text.substr(dot + 1, equals - dot - 1);
    if (!Word(axis.group) || !Word(axis.name)) {
        error = say + "KEY must be group.name in letters and digits (one number of the tuning, e.g. offline.rate)";
        return std::nullopt;
    }
    const std::string range = text.substr(equals + 1);
    // c2 stays npos when the first colon is missing, so one test below covers both. A third colon
    // ends up in the count, as "3:4" from "1:2:3:4", and is refused there.
    const size_t c1 = range.find(':'), c2 = c1 == std::string::npos ? c1 : range.find(':', c1 + 1);
    double from = 0, to = 0;
    int steps = 0;
    if (c2 == std::string::npos || !ParseDouble(range.substr(0, c1), from) ||
        !ParseDouble(range.substr(c1 + 1, c2 - c1 - 1), to)) {
        error = say + "expected FROM:TO:STEPS after '=', two numbers and a count";
        return std::nullopt;
    }
    const std::string count = range.substr(c2 + 1);
    char* end = nullptr;
    const long n = std::strtol(count.c_str(), &end, 10);
    // An overflowing count comes back from strtol as its largest or smallest long and fails the
    // range test, so the cast to int below cannot lose anything. A single step needs FROM equal to
    // TO because it can hold only one of them.
    if (count.empty() || !end || *end != '\0' || n < 1 || n > MostSteps || (n == 1 && from != to)) {
        error = say + "STEPS '" + count + "' is not a count of values from 2 to " + std::to_string(MostSteps) +
                " (or 1 when FROM is TO)";
        return std::nullopt;
    }
    steps = static_cast<int>(n);
    for (int i = 0; i < steps; ++i) {
        // The single step is set apart because the formula would divide by zero. For 1:1.4:5, i =
        // 2 gives 1 + 0.4 * 2 / 4 = 1.2 and i = 4 gives 1.4. FROM may be above TO, and the values
        // then run downwards.
        const double v = steps == 1 ? from : from + (to - from) * i / (steps - 1);
        // As the tuning file will hold it, so the table and the runs agree to the digit.
        axis.values.push_back(std::strtod(Value(v).c_str(), nullptr));
    }
    return axis;
}

// Builds the points in memory only and writes nothing. The body must use the members, as the
// parameters they were made from have been moved away.
LabSweep::LabSweep(std::filesystem::path folder, std::vector<Axis> sweepAxes, nlohmann::json start, int runDays)
    : dir(std::move(folder)), axes(std::move(sweepAxes)), base(std::move(start)), days(runDays) {
    // The grid starts as one empty row, so the first axis gives one row per value and the next
    // multiplies them. The last axis changes fastest: {1, 2} by {5, 6} gives (1,5), (1,6), (2,5),
    // (2,6).
    std::vector<std::vector<double>> grid = {{}};
    for (const Axis& axis : axes) {
        std::vector<std::vector<double>> next;
        for (const auto& partial : grid)
            for (double v : axis.values) {
                next.push_back(partial);
                next.back().push_back(v);
            }
        grid = std::move(next);
    }
    for (auto& values : grid) {
        Point p;
        // The name has to be built before the values are moved into the point. Two axes give a
        // name such as "shop.priceScale=1.2,offline.rate=0.5".
        for (size_t a = 0; a < axes.size(); ++a) p.name += (a ? "," : "") + axes[a].Key() + "=" + Value(values[a]);
        p.values = std::move(values);
        p.folder = dir / p.name;
        p.tuning = dir / "tunings" / (p.name + ".json");
        points.push_back(std::move(p));
    }
}

bool LabSweep::PrepareTunings(std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir / "tunings", ec);
    for (Point& p : points) {
        // A fresh copy of the base for each point keeps one point's values out of the next.
        nlohmann::json document = base;
        for (size_t a = 0; a < axes.size(); ++a) {
            const double v = p.values[a];
            // The brackets create a group or name the base lacks, but throw if the base holds the
            // group as anything but an object or null. The 1e15 bound below keeps the cast well
            // inside int64_t: 2.0 is written as 2, while 1.2 stays a fraction.
            nlohmann::json& slot = document[axes[a].group][axes[a].name];
            // A whole value is written whole, so that the tuning's whole-number fields take it.
            if (v == std::floor(v) && std::fabs(v) < 1e15)
                slot = static_cast<int64_t>(v);
            else
                slot = v;
        }
        // The file is written first because the check loads it from disk. A refused tuning
        // therefore stays in the folder, and the points after it are not written.
        if (!ReportFiles::Write(p.tuning, document.dump(2) + "\n", error)) return false;
        std::string why;
        if (!Tuning::Load(p.tuning, why)) {
            error = "--sweep " + p.name + ": " + why;
            return false;
        }
    }
    return true;
}

// Needs each point's run to have left its report in the point's folder. It stops at the first one
// that fails, with the later points still unread.
bool LabSweep::Read(std::string& error) {
    for (Point& p : points)
        if (!p.outcomes.Read(p.folder, error)) return false;
    return true;
}

// The order of this list is the order of the table's columns. The lambdas capture by value because
// they outlive the loop variables they use.
std::vector<LabSweep::Outcome> LabSweep::Outcomes() const {
    std::vector<Outcome> list;
    // levelByDay is indexed by day number, so this is the entry for the last day. A player whose
    // record is shorter gives NaN, which Values leaves out.
    const size_t last = static_cast<size_t>(days);
    list.push_back({"level_day_" + std::to_string(days), "Level at the end of day " + std::to_string(days),
                    [last](const PlayerOutcomes::Player& p) {
                        return last < p.levelByDay.size() ? p.levelByDay[last] : std::nan("");
                    },
                    false});
    // The level is used directly as an index with no bounds check, so levelHours and levelDays
    // must reach the highest entry of Levels, 35.
    for (int level : Levels) {
        const size_t l = static_cast<size_t>(level);
        list.push_back({"level_" + std::to_string(level) + "_play_hours",
                        "Level " + std::to_string(level) + " reached: hours of play",
                        [l](const PlayerOutcomes::Player& p) { return p.levelHours[l]; }, true});
        list.push_back({"level_" + std::to_string(level) + "_calendar_days",
                        "Level " + std::to_string(level) + " reached: calendar days",
                        [l](const PlayerOutcomes::Player& p) { return p.levelDays[l]; }, true});
    }
    for (int m = 0; m < EndMeasureCount; ++m)
        // The level at the end is the level at the end of the last day, above.
        if (std::string(EndMeasures[m].name) != "level")
            list.push_back({std::string(EndMeasures[m].name), std::string("At the end: ") + EndMeasures[m].title,
                            [m](const PlayerOutcomes::Player& p) { return p.end[m]; }, false, EndMeasures[m].money});
    return list;
}

// NaN (no figure) is dropped, as Quantile's sort needs values that can be ordered. Infinity (never
// reached) is kept, so players who did not get there still pull the quantiles later.
std::vector<double> LabSweep::Values(const Point& point, const Outcome& outcome) {
    std::vector<double> values;
    for (const auto& player : point.outcomes.Players())
        if (const double v = outcome.of(player); !std::isnan(v)) values.push_back(v);
    return values;
}

// With 10 players the median lies between the 5th and 6th in order, so six must get there at some
// point of the sweep; five are not enough.
bool LabSweep::Reached(const Outcome& outcome) const {
    if (!outcome.milestone) return true;
    for (const Point& p : points)
        if (std::isfinite(PlayerBands::Quantile(Values(p, outcome), 0.5))) return true;
    return false;
}

// A milestone takes four columns and any other outcome three. Nothing is left out even if no
// median gets there, which keeps the column numbers in PlotScript independent of the results.
std::string LabSweep::TableCsv() const {
    const std::vector<Outcome> outcomes = Outcomes();
    std::string csv;
    for (const Axis& a : axes) csv += a.Key() + ",";
    csv += "players";
    for (const Outcome& o : outcomes) {
        if (o.milestone) csv += "," + o.name + "_reached";
        csv += "," + o.name + "_median," + o.name + "_p10," + o.name + "_p90";
    }
    csv += "\n";
    for (const Point& p : points) {
        for (double v : p.values) csv += Value(v) + ",";
        csv += std::to_string(p.outcomes.Players().size());
        for (const Outcome& o : outcomes) {
            const std::vector<double> values = Values(p, o);
            if (o.milestone)
                csv += "," + std::to_string(std::count_if(values.begin(), values.end(),
                                                          [](double v) { return std::isfinite(v); }));
            csv += "," + Cell(PlayerBands::Quantile(values, 0.5)) + "," + Cell(PlayerBands::Quantile(values, 0.1)) +
                   "," + Cell(PlayerBands::Quantile(values, 0.9));
        }
        csv += "\n";
    }
    return csv;
}

std::string LabSweep::Markdown() const {
    std::ostringstream md;
    md << "# Balance lab: a sweep of ";
    for (size_t a = 0; a < axes.size(); ++a) md << (a ? " by " : "") << axes[a].Key();
    // The first point speaks for all, since each point is run with the same players.
    const size_t players = points.empty() ? 0 : points.front().outcomes.Players().size();
    md << "\n\n"
       << players << (players == 1 ? " player" : " players") << " at each of " << points.size() << " points, " << days
       << (days == 1 ? " day" : " days") << ". ";
    md << (base.empty() ? std::string("From the shipped economy.")
                        : "From the tuning `" + base.dump() + "`, with the parameter set at each point.");
    md << " Figures are the median and, in brackets, the 10th to 90th percentile of the players; each point's own "
          "report is in its folder, every outcome in sweep.csv.\n\n";
    const std::vector<Outcome> outcomes = Outcomes();
    // Only the median decides "not reached". The 90th percentile can still be missing beside a
    // finite median, as in "12 [10–not reached]".
    auto band = [](std::vector<double> values, bool money) {
        const double m = PlayerBands::Quantile(values, 0.5);
        if (!std::isfinite(m)) return std::string("not reached");
        return Shown(m, money) + " [" + Shown(PlayerBands::Quantile(values, 0.1), money) + "–" +
               Shown(PlayerBands::Quantile(values, 0.9), money) + "]";
    };
    md << "|";
    for (const Axis& a : axes) md << " " << a.Key() << " |";
    // Holds pointers into outcomes, which must not change while they are in use. The rows below
    // follow this list, so their cells stay under the right headings.
    std::vector<const Outcome*> shown;
    for (const Outcome& o : outcomes) {
        // The table keeps to levels a point's median reaches; sweep.csv has them all.
        if (!Reached(o)) continue;
        shown.push_back(&o);
        md << " " << o.title << " |";
    }
    md << "\n|";
    for (size_t i = 0; i < axes.size() + shown.size(); ++i) md << "---|";
    md << "\n";
    for (const Point& p : points) {
        md << "|";
        for (double v : p.values) md << " " << Value(v) << " |";
        for (const Outcome* o : shown) {
            md << " " << band(Values(p, *o), o->money) << " |";
        }
        md << "\n";
    }
    md << "\nPlots: sweep-NAME.png for each outcome (the names of sweep.csv's columns).\n";
    return md.str();
}

// The first axis runs along x, and with a second one each of its values gets its own line and
// colour. Figures come from sweep.csv when gnuplot runs; the points held here decide only which
// plots, bands and ranges are written.
std::string LabSweep::PlotScript() const {
    const std::vector<Outcome> outcomes = Outcomes();
    const std::string x = axes.empty() ? std::string("point") : axes[0].Key();
    std::string gp =
        "# Draws the sweep's plots from sweep.csv; run in its folder: gnuplot sweep.gp\n"
        "set datafile separator ','\n"
        "set datafile missing ''\n"
        "set key top left noenhanced\n"
        "set grid\n"
        "set style fill transparent solid 0.2 noborder\n"
        "set xlabel '" +
        x + "' noenhanced\n";
    // Column of each outcome's median (p10 and p90 follow): after the axes and the players.
    int column = static_cast<int>(axes.size()) + 2;
    const size_t players = points.empty() ? 0 : points.front().outcomes.Players().size();
    for (const char* format : {"png", "svg"}) {
        const std::string ext = format;
        // Counting starts again for each format. With one axis the level at the last day has its
        // median in column 3, with 4 and 5 for its band; the first milestone then has its reached
        // count in 6 and its median in 7.
        int c = column;
        for (const Outcome& o : outcomes) {
            if (o.milestone) ++c;
            const int median = c;
            // Moves on before the skip below, because an outcome without a plot still has its
            // columns in the table.
            c += 3;
            if (!Reached(o)) continue;
            gp += ext == "png" ? "set terminal pngcairo size 960,540 font 'DejaVu Sans,11'\n"
                               : "set terminal svg size 960,540 dynamic font 'DejaVu Sans,11'\n";
            gp += "set output 'sweep-" + o.name + "." + ext + "'\n";
            gp += "set title '" + o.title + " against " + x + " (" + std::to_string(players) +
                  " players; median and 10th-90th percentile)' noenhanced\n";
            gp += "set ylabel '" + o.title + "' noenhanced\n";
            // A flat outcome (no ads when none are watched) still gets an axis.
            double least = Infinity, most = -Infinity;
            // A band only where some point's 90th percentile got there (gnuplot refuses a band of no points).
            bool banded = false;
            for (const Point& p : points) banded = banded || std::isfinite(PlayerBands::Quantile(Values(p, o), 0.9));
            for (const Point& p : points)
                for (const double v : Values(p, o))
                    if (std::isfinite(v)) {
                        least = std::min(least, v);
                        most = std::max(most, v);
                    }
            // Values that differ, or none at all (least still infinite), leave the range to
            // gnuplot. If every finite value is 0, the range becomes [-1:1].
            gp += least < most || !std::isfinite(least)
                      ? std::string("set yrange [*:*]\n")
                      : "set yrange [" + Value(least - 1) + ":" + Value(least + 1) + "]\n";
            const std::string m = std::to_string(median), lo = std::to_string(median + 1),
                              hi = std::to_string(median + 2);
            std::vector<std::pair<std::string, std::string>> lines;  // filter, title
            if (axes.size() < 2) {
                lines.push_back({"", "median"});
            } else {
                // $2 is the second axis's column in sweep.csv. Its cells and this constant are
                // both printed by Value, so gnuplot's exact comparison matches. The %s is kept for
                // the column number that col puts in.
                for (double v : axes[1].values)
                    lines.push_back({"($2 == " + Value(v) + " ? $%s : NaN)", axes[1].Key() + " = " + Value(v)});
            }
            gp += "plot ";
            for (size_t i = 0; i < lines.size(); ++i) {
                // Column 7 becomes "$7" without a filter, or "($2 == 0.5 ? $7 : NaN)" with one, so
                // that rows of other values are not drawn.
                auto col = [&](const std::string& n) {
                    if (lines[i].first.empty()) return "$" + n;
                    std::string f = lines[i].first;
                    f.replace(f.find("%s"), 2, n);
                    return f;
                };
                const std::string lc = " lc " + std::to_string(i + 1);
                const std::string band = axes.size() < 2 ? " title '10th-90th percentile'" : " notitle";
                gp += std::string(i ? ", \\\n     " : "");
                // The band goes before its line so that the line is drawn on top, and both take
                // the same colour number.
                if (banded)
                    gp += "'sweep.csv' skip 1 using 1:(" + col(lo) + "):(" + col(hi) + ") with filledcurves" + lc +
                          band + ", \\\n     ";
                gp += "'sweep.csv' skip 1 using 1:(" + col(m) + ") with linespoints lw 2 pt 7" + lc + " title '" +
                      lines[i].second + "'";
            }
            gp += "\n";
        }
    }
    // Makes gnuplot close the last picture.
    gp += "unset output\n";
    return gp;
}

bool LabSweep::Write(std::string& error) const {
    return ReportFiles::WriteEach(
        dir, {{"sweep.csv", TableCsv()}, {"sweep.md", Markdown()}, {"sweep.gp", PlotScript()}}, error);
}

// The script reads sweep.csv from the folder, so Write has to come first.
bool LabSweep::Plot(std::string& error) const {
    return ReportFiles::Plot(dir, PlotScript(), error);
}

}  // namespace App::Lab
