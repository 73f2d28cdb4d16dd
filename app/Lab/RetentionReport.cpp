/*
 * Boils the reports of many simulated players down to retention and funnel figures. Read turns
 * each report folder into one Player and pools the session counts of them all; Retention and
 * Funnel derive shares from that, and the CSV, summary and script builders format the shares.
 * ReturnsCsv is the other end: it lays out the columns that Read later picks by position. Read has
 * to run first, because without players the shares are 0, and Write has to precede Plot, because
 * the script reads the CSV files from the folder.
 */
#include "app/Lab/RetentionReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/Lab/PlayerBands.h"
#include "app/Lab/ReportFiles.h"

namespace App::Lab {

namespace fs = std::filesystem;

namespace {
constexpr double Day = 86400.0;
// Levels and pieces 0 to 40 have a slot. Read drops values outside that range, but Funnel indexes
// without a check, so its n must stay within it.
constexpr int Milestones = 41;

// returns.csv's columns, as Read takes them back.
enum Column { Session, CalendarDays = 2, AwayHours, OfflineCoins, CoinsHeld, CapHit, BoardFull, Chance = 9, Came };

std::string Percent(double share) {
    return Format("%.0f %%", 100.0 * share);
}

// The days of a run a summary reports: the first, D1, D7, D30 and the last, those the run has.
std::vector<int> ReportedDays(int days) {
    std::vector<int> reported;
    // A 7-day run gives 1 and 7, the second 7 being dropped as a duplicate; a 10-day run gives 1,
    // 7 and 10.
    for (int d : {1, 7, 30, days})
        if (d <= days && std::find(reported.begin(), reported.end(), d) == reported.end()) reported.push_back(d);
    return reported;
}
}  // namespace

RetentionReport::RetentionReport(fs::path d, RunDescription r, ReturnModel m)
    : dir(std::move(d)), run(std::move(r)), model(m) {}

std::string RetentionReport::ReturnsCsv(const SimulationResult& result) {
    std::string csv =
        "session,day,start_calendar_days,away_hours,offline_coins,coins_held,cap_hit,board_full,play_minutes,"
        "return_chance,returned\n";
    for (const SessionRow& s : result.sessionRows) {
        // The day column counts from 1 while start_calendar_days counts from 0: a session starting
        // at 90000 s has day 2 and 1.04167.
        const int day = static_cast<int>(std::floor(s.startCalendarSeconds / Day)) + 1;
        csv += Format("%d,%d,%.5f,%.4f,%.6g,%.6g,%d,%d,%.3f,", s.number, day, s.startCalendarSeconds / Day,
                      s.awaySeconds / 3600.0, s.offlineCoins, s.coinsHeld, s.capHit ? 1 : 0, s.boardFull ? 1 : 0,
                      s.playSeconds / 60.0);
        // A negative chance means there is none for this session, so both last cells stay blank
        // instead of holding a number that would enter the averages.
        csv += s.returnChance < 0 ? std::string(",\n") : Format("%.6f,%d\n", s.returnChance, s.returned ? 1 : 0);
    }
    return csv;
}

bool RetentionReport::Read(const std::vector<fs::path>& reports, std::string& error) {
    // Starting from zero lets Read be called again without adding to earlier figures. When it
    // returns false, the players read up to then remain, so the figures cover only part of the
    // reports.
    players.clear();
    comebacks = capHits = fullBoards = closes = 0;
    offlineShares.clear();
    chances.clear();
    for (const fs::path& report : reports) {
        std::vector<std::vector<double>> rows;
        if (!PlayerBands::ReadCsv(report / "returns.csv", rows, error)) return false;
        if (rows.empty() || rows.front().size() <= Came) {
            error = (report / "returns.csv").string() + ": no sessions";
            return false;
        }
        Player p;
        p.sessions = static_cast<int>(rows.size());
        // Zero-based, as Retention expects: a last session starting at 6.3 calendar days gives 6.
        p.lastDay = static_cast<int>(std::floor(rows.back()[CalendarDays]));
        // Only an explicit 0 counts as having left; a NaN compares unequal and leaves the player
        // as still coming.
        p.left = rows.back()[Came] == 0.0;
        for (const std::vector<double>& row : rows) {
            if (row.size() <= Came) {
                error =
                    (report / "returns.csv").string() + ": a row without its " + std::to_string(Came + 1) + " cells";
                return false;
            }
            ++closes;
            if (row[BoardFull] == 1.0) ++fullBoards;
            if (!std::isnan(row[Chance])) chances.push_back(row[Chance]);
            // The first session follows no absence, so it counts among the closes and full boards
            // above but not among the comebacks, cap hits or offline shares.
            if (row[Session] <= 1.0) continue;
            ++comebacks;
            if (row[CapHit] == 1.0) ++capHits;
            const double offline = row[OfflineCoins];
            // The share is of both amounts together: 300 offline coins beside 700 held give 0.3.
            // Without offline coins it is 0, which also avoids dividing 0 by 0.
            offlineShares.push_back(offline > 0 ? offline / (row[CoinsHeld] + offline) : 0.0);
        }
        // milestones.csv: kind, value, ..., calendar_days last.
        p.levelDay.assign(Milestones, -1);
        p.pieceDay.assign(Milestones, -1);
        std::ifstream in(report / "milestones.csv");
        if (!in) {
            error = (report / "milestones.csv").string() + ": cannot read it";
            return false;
        }
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            const size_t first = line.find(',');
            const size_t last = line.rfind(',');
            if (first == std::string::npos || last == first) continue;
            // atoi stops at the comma after the number, so a row beginning level,10 and ending in
            // 2.75 stores day 2 in levelDay[10]. Rows of any other kind than level go to pieceDay,
            // and a later row for the same value replaces the earlier one.
            const int value = std::atoi(line.c_str() + first + 1);
            const int day = static_cast<int>(std::floor(std::atof(line.c_str() + last + 1)));
            if (value < 0 || value >= Milestones) continue;
            (line.compare(0, first, "level") == 0 ? p.levelDay : p.pieceDay)[static_cast<size_t>(value)] = day;
        }
        players.push_back(std::move(p));
    }
    return true;
}

// Looks at the last day played, not at play on the day itself, so a player who skipped day 7 but
// came on day 8 counts for both and the curve cannot rise. With last days 0, 3, 7 and 9,
// Retention(7) is 0.5.
double RetentionReport::Retention(int day) const {
    if (players.empty()) return 0.0;
    const auto playing =
        std::count_if(players.begin(), players.end(), [&](const Player& p) { return p.lastDay >= day; });
    return static_cast<double>(playing) / static_cast<double>(players.size());
}

double RetentionReport::Funnel(bool level, int n, int day) const {
    if (players.empty()) return 0.0;
    const auto past = std::count_if(players.begin(), players.end(), [&](const Player& p) {
        const int reached = (level ? p.levelDay : p.pieceDay)[static_cast<size_t>(n)];
        // The stored day is zero-based and day is a number of days elapsed, hence the strict
        // comparison: a level reached on stored day 6 falls within the first 7 days, one on day 7
        // does not.
        return reached >= 0 && reached < day;
    });
    return static_cast<double>(past) / static_cast<double>(players.size());
}

std::string RetentionReport::RetentionCsv() const {
    std::string csv = "d,players,share\n";
    // Rows run from 0 to days - 1, unlike the funnel's 1 to days. The player count is won back
    // from the share, and lround removes the rounding error of that division.
    for (int d = 0; d < run.days; ++d)
        csv += Format("%d,%d,%.4f\n", d,
                      static_cast<int>(std::lround(Retention(d) * static_cast<double>(players.size()))), Retention(d));
    return csv;
}

std::string RetentionReport::FunnelCsv() const {
    std::string csv = "days";
    // The levels come first, then the pieces, and PlotScript addresses them by number: with steps
    // of 5, level 10 is column 3 and piece 10 is column 10. A change of step, top or order shifts
    // those columns.
    for (const char* kind : {"level", "piece"})
        for (int n = FunnelStep; n <= FunnelTop; n += FunnelStep) csv += Format(",%s_%d", kind, n);
    csv += "\n";
    for (int days = 1; days <= run.days; ++days) {
        csv += std::to_string(days);
        for (const bool level : {true, false})
            for (int n = FunnelStep; n <= FunnelTop; n += FunnelStep) csv += Format(",%.4f", Funnel(level, n, days));
        csv += "\n";
    }
    return csv;
}

std::string RetentionReport::Summary() const {
    const size_t n = players.size();
    std::ostringstream md;
    md << "# Retention: " << n << " " << run.player << (n == 1 ? " player, " : " players, ") << run.days
       << (run.days == 1 ? " day" : " days") << ", ads " << run.ads << "\n\n";
    md << LabReport::TuningLine(run.tuningName, run.tuningDocument) << "\n\n";
    std::string line = "-";
    for (int d : {1, 7, 30}) {
        // Day d is zero-based, so D7 needs an eighth day; a 7-day run reports it as not measured
        // and asks for --days 8.
        if (d < run.days)
            line += Format(" D%d %s (%d of %zu),", d, Percent(Retention(d)).c_str(),
                           static_cast<int>(std::lround(Retention(d) * static_cast<double>(n))), n);
        else
            line += Format(" D%d not measured (needs --days %d),", d, d + 1);
    }
    // Each part was added with a trailing comma, and the last one becomes the full stop.
    line.back() = '.';
    md << line << " A player counts on day d when it played a session on calendar day d (0: the first) or later.\n";
    std::vector<double> sessions;
    int left = 0;
    for (const Player& p : players) {
        sessions.push_back(p.sessions);
        if (p.left) ++left;
    }
    md << "- " << left << " of " << n << " stopped coming; sessions per player: median "
       << Format("%g", sessions.empty() ? 0.0 : PlayerBands::Quantile(sessions, 0.5)) << ".\n";
    // Without comebacks the division would be by zero and offlineShares would be empty, so the
    // line is left out.
    if (comebacks > 0)
        md << "- " << comebacks << " comebacks: the offline cap was hit in "
           << Percent(static_cast<double>(capHits) / comebacks) << " of them; the offline earnings were a median "
           << Percent(PlayerBands::Quantile(offlineShares, 0.5)) << " of the coins held with them.\n";
    if (closes > 0)
        md << "- The board was full at " << Percent(static_cast<double>(fullBoards) / closes) << " of the " << closes
           << " closes.\n";
    if (!chances.empty()) {
        // The chances are pooled over sessions, not averaged per player first, so a player with
        // many sessions weighs more.
        double sum = 0;
        for (double c : chances) sum += c;
        md << "- The chance of coming back after a session: mean "
           << Format("%.1f %%", 100.0 * sum / static_cast<double>(chances.size())) << ", 10th percentile "
           << Format("%.1f %%", 100.0 * PlayerBands::Quantile(chances, 0.1)) << ".\n";
    }
    md << "\n## Funnel: share of the players past a level or piece by the end of day n\n\n| by day |";
    const int shown[] = {10, 20, 30};
    for (const char* kind : {"level", "piece"})
        for (int m : shown) md << " " << kind << " " << m << " |";
    md << "\n|---|";
    // One separator for each level column and each piece column, so the row stays in step with the
    // header when shown changes.
    for (size_t i = 0; i < 2 * std::size(shown); ++i) md << "---|";
    md << "\n";
    for (int days : ReportedDays(run.days)) {
        md << "| " << days << " |";
        for (const bool level : {true, false})
            for (int m : shown) md << " " << Percent(Funnel(level, m, days)) << " |";
        md << "\n";
    }
    md << "\n## The return model\n\n";
    for (const std::string& assumption : model.Assumptions()) md << assumption << "\n\n";
    return md.str();
}

std::string RetentionReport::PlotScript() const {
    const std::string title = std::to_string(players.size()) + " " + run.player + " players, ads " + run.ads +
                              (run.tuningName.empty() ? "" : ", tuned");
    std::string gp =
        "# Draws retention.png and funnel.png from retention.csv and funnel.csv: gnuplot retention.gp\n"
        "set datafile separator ','\n"
        "set terminal pngcairo size 960,540 font 'DejaVu Sans,11'\n"
        "set grid\nset key top right\nset yrange [0:100]\nset ylabel 'share of the players (%)'\n";
    // The upper bound is at least 1, since a one-day run would otherwise ask for the empty range 0
    // to 0. The share is in column 3, and skip 1 passes over the header.
    gp += "set output 'retention.png'\nset title 'Still playing on day d or later (" + title +
          ")'\nset xlabel 'day d (0: the first)'\n" + Format("set xrange [0:%d]\n", std::max(run.days - 1, 1)) +
          "plot 'retention.csv' skip 1 using 1:($3*100) with linespoints lw 2 pt 7 ps 0.6 title 'retention'\n";
    // funnel.csv: days 1, level 5-35 in columns 2-8, piece 5-35 in columns 9-15.
    gp += "set output 'funnel.png'\nset title 'Past a level or piece by the end of day n (" + title +
          ")'\nset xlabel 'days'\nset key outside right top\n" + Format("set xrange [1:%d]\n", std::max(run.days, 2)) +
          "plot 'funnel.csv' skip 1 using 1:($3*100) with lines lw 2 lc 1 title 'level 10', \\\n"
          "     '' skip 1 using 1:($5*100) with lines lw 2 lc 2 title 'level 20', \\\n"
          "     '' skip 1 using 1:($7*100) with lines lw 2 lc 3 title 'level 30', \\\n"
          "     '' skip 1 using 1:($10*100) with lines lw 1.5 dt 2 lc 1 title 'piece 10', \\\n"
          "     '' skip 1 using 1:($12*100) with lines lw 1.5 dt 2 lc 2 title 'piece 20', \\\n"
          "     '' skip 1 using 1:($14*100) with lines lw 1.5 dt 2 lc 3 title 'piece 30'\n";
    return gp;
}

// The script is saved beside its data, so the plots can be redrawn by hand from the folder. A file
// that fails does not keep the others from being written.
bool RetentionReport::Write(std::string& error) const {
    return ReportFiles::WriteEach(dir,
                                  {{"retention.csv", RetentionCsv()},
                                   {"funnel.csv", FunnelCsv()},
                                   {"retention.md", Summary()},
                                   {"retention.gp", PlotScript()}},
                                  error);
}

bool RetentionReport::Plot(std::string& error) const {
    return ReportFiles::Plot(dir, PlotScript(), error);
}

}  // namespace App::Lab
