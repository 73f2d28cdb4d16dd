/*
 * Turns the result of one simulated player into a report folder: CSV tables, a Markdown summary,
 * run.json and a gnuplot script. Each text is built by its own const method from the same run
 * description and result, and Write puts them all into the folder. Days adds sessions up for both
 * days.csv and the ads flag, and Flags feeds both the summary and run.json. The script draws
 * timeline.csv by column number, so Write has to come before Plot, and a change to the timeline's
 * columns has to be carried into PlotScript.
 */
#include "app/Lab/LabReport.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Lab/ReportFiles.h"
#include "app/Lab/RetentionReport.h"
#include "content/GameContent.h"
#include "game/Piece.h"
#include "game/Progress.h"
#include "game/UI/UIShop.h"

namespace App::Lab {

namespace {

using Ostrel::Games::Merge::UIShop;

// A double, so that dividing by it keeps the fraction of a day.
constexpr double Day = 86400.0;

// Expects seconds since midnight: 3725 gives 01:02:05. Nothing wraps at a day's end, so 86400
// would print as 24:00:00.
std::string ClockTime(int secondOfDay) {
    return Format("%02d:%02d:%02d", secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
}

// A level outside the table gives an empty name. The sign is tested before the cast, which would
// turn a negative level into a huge index.
std::string PieceName(int level) {
    const auto& pieces = Content::GameContent::Get().sprites.Pieces();
    return level >= 0 && static_cast<size_t>(level) < pieces.size() ? pieces[static_cast<size_t>(level)].Name : "";
}

// Gives the first match, or null when the milestone was not reached, which callers have to test
// for. The pointer leads into the result's own list and lasts only as long as that list is
// unchanged.
const Milestone* Find(const SimulationResult& r, Milestone::Kind kind, int value) {
    for (const Milestone& m : r.milestones)
        if (m.kind == kind && m.value == value) return &m;
    return nullptr;
}

}  // namespace

LabReport::LabReport(std::filesystem::path folder, RunDescription description, const SimulationResult& simulated)
    : dir(std::move(folder)), run(std::move(description)), result(simulated) {}

// Rounded to whole seconds before it is split, so 59.6 gives 0:01:00 and not 0:00:60. Negative
// times count as zero, and hours run on past a day: 100000 gives 27:46:40.
std::string LabReport::Duration(double seconds) {
    const long long s = std::llround(std::max(seconds, 0.0));
    return Format("%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

// Calendar time starts at 0 on day 1, hence the added one: 90000 seconds are day 2, 01:00. Seconds
// are rounded down, so the text does not name a minute that has not come yet.
std::string LabReport::CalendarMoment(double calendarSeconds) {
    const int day = static_cast<int>(std::floor(calendarSeconds / Day)) + 1;
    const int second = static_cast<int>(std::floor(calendarSeconds - (day - 1) * Day));
    return Format("day %d, %02d:%02d", day, second / 3600, second / 60 % 60);
}

// Divides by a thousand until the number is below it, counting the steps to pick the suffix:
// 1234567 becomes 1.23 after two steps and prints as 1.23m. Case matters in the suffixes, since q
// and Q, like s and S, are different sizes.
std::string LabReport::Money(double coins) {
    static const char* const suffixes[] = {"", "k", "m", "b", "t", "q", "Q", "s", "S", "o", "n", "d"};
    int i = 0;
    // The absolute value lets negative amounts shrink too. The limit of 11 is the index of the
    // last suffix, so larger amounts stay on d with a growing number in front.
    while (std::fabs(coins) >= 1000.0 && i < 11) {
        coins /= 1000.0;
        ++i;
    }
    return Format("%.3g%s", coins, suffixes[i]);
}

// PlotScript picks columns by position: 3 is play minutes, 4 calendar days, 5 coins, 6 production,
// 8 level and 9 highest piece. A new column is harmless to the plots only after those.
std::string LabReport::TimelineCsv() const {
    std::string csv =
        "day,time,play_minutes,calendar_days,coins,production_per_second,boosted,level,highest_piece,boxes_opened,"
        "ads_watched,coins_in,coins_out,purchases,merges,interstitials\n";
    for (const TimelineRow& row : result.timeline)
        csv += Format("%d,%s,%.3f,%.5f,%.9g,%.9g,%d,%d,%d,%d,%d", row.day, ClockTime(row.secondOfDay).c_str(),
                      row.playSeconds / 60.0, row.calendarSeconds / Day, static_cast<double>(row.coins),
                      static_cast<double>(row.production), row.boosted ? 1 : 0, row.level, row.highestPiece,
                      row.boxesOpened, row.adsWatched) +
               Format(",%.9g,%.9g,%d,%d,%d\n", row.coinsIn, row.coinsOut, row.purchases, row.merges, row.interstitials);
    return csv;
}

// Levels and pieces share one table, told apart by kind. The name column stays empty for levels,
// so the number of columns is the same in both.
std::string LabReport::MilestonesCsv() const {
    std::string csv = "kind,value,name,play_seconds,play_time,day,time,calendar_days\n";
    for (const Milestone& m : result.milestones) {
        const bool level = m.kind == Milestone::Kind::Level;
        const int day = static_cast<int>(std::floor(m.calendarSeconds / Day)) + 1;
        // Taking off the whole days leaves the seconds since midnight, which is the range
        // ClockTime expects: 90061.5 gives day 2 and second 3661, or 01:01:01.
        const int second = static_cast<int>(std::floor(m.calendarSeconds - (day - 1) * Day));
        csv += Format("%s,%d,%s,%.3f,%s,%d,%s,%.5f\n", level ? "level" : "piece", m.value,
                      level ? "" : PieceName(m.value).c_str(), m.playSeconds, Duration(m.playSeconds).c_str(), day,
                      ClockTime(second).c_str(), m.calendarSeconds / Day);
    }
    return csv;
}

// A session is dated by its start, so one that runs past midnight stays a single row under the day
// it began.
std::string LabReport::SessionsCsv() const {
    std::string csv =
        "session,day,start,calendar_days,play_minutes,coins_in,coins_out,boxes_opened,merges,purchases,interstitials,"
        "rewarded_ads\n";
    for (const SessionRow& s : result.sessionRows) {
        const int day = static_cast<int>(std::floor(s.startCalendarSeconds / Day)) + 1;
        const int second = static_cast<int>(std::floor(s.startCalendarSeconds - (day - 1) * Day));
        csv += Format("%d,%d,%s,%.5f,%.3f,%.9g,%.9g,%d,%d,%d,%d,%d\n", s.number, day, ClockTime(second).c_str(),
                      s.startCalendarSeconds / Day, s.playSeconds / 60.0, s.coinsIn, s.coinsOut, s.boxesOpened,
                      s.merges, s.purchases, s.interstitials, s.rewardedAds);
    }
    return csv;
}

// Adds the sessions up by the calendar day they started on. The list begins with a zeroed entry
// for each day of the run, so a day without play still gets its row in days.csv.
std::vector<LabReport::DayTotals> LabReport::Days() const {
    std::vector<DayTotals> days(static_cast<size_t>(std::max(run.days, 1)));
    for (const SessionRow& s : result.sessionRows) {
        // The index counts from 0, while the tables and flags show it plus one. Negative times are
        // raised to 0 first, because they have no valid unsigned index.
        const size_t day = static_cast<size_t>(std::max(0.0, std::floor(s.startCalendarSeconds / Day)));
        // A session may start after the planned days: in a run of 3 days, a start at 260000
        // seconds is index 3, and the list grows to 4 entries. The reference below is taken only
        // afterwards, since growing can move the entries.
        if (day >= days.size()) days.resize(day + 1);
        DayTotals& d = days[day];
        ++d.sessions;
        d.playSeconds += s.playSeconds;
        d.coinsIn += s.coinsIn;
        d.coinsOut += s.coinsOut;
        d.boxes += s.boxesOpened;
        d.merges += s.merges;
        d.purchases += s.purchases;
        d.interstitials += s.interstitials;
        d.rewardedAds += s.rewardedAds;
    }
    return days;
}

std::string LabReport::DaysCsv() const {
    std::string csv =
        "day,sessions,play_minutes,coins_in,coins_out,boxes_opened,merges,purchases,interstitials,rewarded_ads\n";
    const std::vector<DayTotals> days = Days();
    for (size_t i = 0; i < days.size(); ++i) {
        const DayTotals& d = days[i];
        csv += Format("%zu,%d,%.3f,%.9g,%.9g,%d,%d,%d,%d,%d\n", i + 1, d.sessions, d.playSeconds / 60.0, d.coinsIn,
                      d.coinsOut, d.boxes, d.merges, d.purchases, d.interstitials, d.rewardedAds);
    }
    return csv;
}

// Each slot gets a row even when nothing was bought, unlike the table in the summary. The shop
// list is indexed by the piece level itself, so it must reach up to LastLevel.
std::string LabReport::ShopCsv() const {
    std::string csv = "slot,name,purchases,coins_spent\n";
    for (int level = UIShop::FirstLevel; level <= UIShop::LastLevel; ++level) {
        const ShopSlot& slot = result.shop[static_cast<size_t>(level)];
        csv += Format("%d,%s,%d,%.9g\n", level, PieceName(level).c_str(), slot.purchases, slot.coinsSpent);
    }
    return csv;
}

// The name alone decides: with an empty one the document is not shown, whatever it holds.
std::string LabReport::TuningLine(const std::string& name, const std::string& document) {
    if (name.empty()) return "Tuning: none (the shipped economy of content/Data/economy.json).";
    return "Tuning: " + name + " (`" + document + "`).";
}

// Gathers what a reader should know before trusting the numbers, one Markdown sentence per
// finding. An ordinary run gives an empty list.
std::vector<std::string> LabReport::Flags() const {
    std::vector<std::string> flags;
    if (result.failedSaves > 0)
        flags.push_back("**The game could not save**: " + std::to_string(result.failedSaves) + " of its " +
                        std::to_string(result.saves) +
                        " saves failed. A game that cannot save says so in a popup that the player has to close, "
                        "so it played differently: these are not a healthy game's numbers.");
    const int topPiece = Ostrel::Games::Merge::Piece::MaxLevel;
    if (const Milestone* top = Find(result, Milestone::Kind::Piece, topPiece))
        flags.push_back("**Content exhausted**: the highest piece, " + std::to_string(topPiece) + " (" +
                        PieceName(topPiece) + "), was made on " + CalendarMoment(top->calendarSeconds) + " after " +
                        Duration(top->playSeconds) + " of play; from then on no merge makes anything new.");
    // The time of the first stuck board is used only when a piece was removed; RunJson keeps to
    // the same rule.
    if (result.piecesRemoved > 0)
        flags.push_back("**Board stuck full**: " + std::to_string(result.piecesRemoved) +
                        " times the board was full with nothing to merge and a piece had to go, the first on " +
                        CalendarMoment(result.firstStuckCalendarSeconds) + ".");
    const std::vector<DayTotals> days = Days();
    std::string adDays;
    for (size_t i = 0; i < days.size(); ++i) {
        const int ads = days[i].interstitials + days[i].rewardedAds;
        // The limit itself is still allowed; only a day above it is named. Both kinds of ads count
        // together.
        if (ads > AdsPerDayFlag) adDays += (adDays.empty() ? "" : ", ") + Format("day %zu (%d)", i + 1, ads);
    }
    if (!adDays.empty())
        flags.push_back("**More than " + std::to_string(AdsPerDayFlag) + " ads a day**: " + adDays + ".");
    std::string slow;
    // Compares the play time spent reaching each level with that of the level before. It starts at
    // 3 because reaching level 2 has nothing before it to be measured against.
    for (int level = 3; level <= Ostrel::Games::Merge::Progress::MaxLevel; ++level) {
        const Milestone* a = Find(result, Milestone::Kind::Level, level - 2);
        const Milestone* b = Find(result, Milestone::Kind::Level, level - 1);
        const Milestone* c = Find(result, Milestone::Kind::Level, level);
        // Level 1 is where play begins, so for level 3 the earlier step is simply the time at
        // which level 2 was reached. With level 2 at 600 s and level 3 at 4000 s, before is 600
        // and took is 3400, which is flagged if it exceeds SlowLevelFactor times 600.
        const double before =
            level - 2 == 1 ? (b ? b->playSeconds : 0) : (a && b ? b->playSeconds - a->playSeconds : 0);
        // Without both milestones there is no step to measure, and an earlier step of zero length
        // would make any later one look slow.
        if (!b || !c || before <= 0) continue;
        const double took = c->playSeconds - b->playSeconds;
        if (took > SlowLevelFactor * before)
            slow += (slow.empty() ? "" : ", ") +
                    Format("level %d (%s after %s)", level, Duration(took).c_str(), Duration(before).c_str());
    }
    if (!slow.empty())
        flags.push_back("**A level taking more than " + Format("%g", SlowLevelFactor) +
                        " times as long as the one before** (play time): " + slow + ".");
    return flags;
}

// RunGather reads failedSaves from this text and accepts a task only when it is the integer 0, so
// the key and its type have to stay as they are.
std::string LabReport::RunJson() const {
    nlohmann::json j;
    j["player"] = run.player;
    j["ads"] = run.ads;
    j["days"] = run.days;
    j["seed"] = run.seed;
    j["players"] = 1;
    j["tuning"] = run.tuningName;
    j["tuningDocument"] = run.tuningDocument;
    const Milestone* top = Find(result, Milestone::Kind::Piece, Ostrel::Games::Merge::Piece::MaxLevel);
    // Written as null when the highest piece was not made, so that a reader cannot take it for day
    // 0.
    j["contentExhaustedCalendarDays"] = top ? nlohmann::json(top->calendarSeconds / Day) : nlohmann::json();
    j["piecesRemoved"] = result.piecesRemoved;
    j["firstStuckCalendarDays"] =
        result.piecesRemoved > 0 ? nlohmann::json(result.firstStuckCalendarSeconds / Day) : nlohmann::json();
    j["saves"] = result.saves;
    j["failedSaves"] = result.failedSaves;
    j["flags"] = Flags();
    return j.dump(2) + "\n";
}

// Builds the Markdown page in reading order: the run, its tuning, the flags, the totals at the
// end, the shop, then the milestones and pictures.
std::string LabReport::Summary() const {
    const TimelineRow& end = result.last;
    std::ostringstream md;
    md << "# Balance lab: " << run.player << " player, " << run.days << (run.days == 1 ? " day" : " days") << ", ads "
       << run.ads << ", seed " << run.seed << "\n\n";
    md << "Played " << Duration(result.playSeconds) << " in " << result.sessions << " sessions over " << run.days
       << (run.days == 1 ? " day" : " days") << " of calendar time.\n\n";
    md << TuningLine(run.tuningName, run.tuningDocument) << "\n\n";
    const std::vector<std::string> flags = Flags();
    // The heading is left out along with the list when there is nothing to flag.
    if (!flags.empty()) {
        md << "## Flags\n\n";
        for (const std::string& flag : flags) md << "- " << flag << "\n";
        md << "\n";
    }
    md << "At the end: level " << end.level << ", highest piece " << end.highestPiece << " ("
       << PieceName(end.highestPiece) << "), " << Money(end.coins) << " coins, " << Money(end.production)
       << " coins per second, " << end.boxesOpened << " boxes opened, " << end.adsWatched << " ads watched.\n\n";
    md << "The player pressed the box button " << end.boxTaps << " times, merged " << end.merges << " times, bought "
       << end.purchases << " pieces in the shop and threw " << result.piecesRemoved
       << " pieces away to unblock a full board. It closed " << result.interstitials << " interstitial ads.\n\n";
    md << "It earned " << Money(end.coinsIn) << " coins and spent " << Money(end.coinsOut)
       << " in the shop; per day and per session in days.csv and sessions.csv, by shop slot in shop.csv.\n\n";
    {
        md << "| Shop slot | purchases | coins spent |\n|---|---|---|\n";
        // Slots without purchases are skipped, so this remembers whether a row was printed; if
        // not, a "none" row keeps the table from being empty.
        bool any = false;
        for (int level = UIShop::FirstLevel; level <= UIShop::LastLevel; ++level) {
            const ShopSlot& slot = result.shop[static_cast<size_t>(level)];
            if (slot.purchases == 0) continue;
            any = true;
            md << "| " << level << " (" << PieceName(level) << ") | " << slot.purchases << " | "
               << Money(slot.coinsSpent) << " |\n";
        }
        if (!any) md << "| none | 0 | 0 |\n";
        md << "\n";
    }
    // Hold-ups shorter than ten seconds in a row are not mentioned.
    if (result.longestBlocked >= 10.0)
        md << "**The player was held up for " << Duration(result.longestBlocked) << " in a row by " << result.blockedBy
           << "**, which offered nothing to press.\n\n";

    const int lastLevel = Ostrel::Games::Merge::Progress::MaxLevel;
    // Reaching the last level gets a sentence of its own, and a run too short for it says so
    // outright.
    if (const Milestone* top = Find(result, Milestone::Kind::Level, lastLevel)) {
        md << "**Level " << lastLevel << "** (the whole board) after " << Duration(top->playSeconds) << " of play, on "
           << CalendarMoment(top->calendarSeconds) << " (" << Format("%.2f", top->calendarSeconds / Day)
           << " calendar days).\n\n";
    } else {
        md << "**Level " << lastLevel << "** (the whole board) was not reached in " << run.days
           << (run.days == 1 ? " day" : " days") << ".\n\n";
    }

    // Prints one table for a chosen set of values. A milestone that was not reached still gets its
    // row, with the remaining cells left empty so that the row keeps four columns.
    auto table = [&](Milestone::Kind kind, const char* heading, std::initializer_list<int> values) {
        md << "| " << heading << " | play time | calendar | calendar days |\n|---|---|---|---|\n";
        for (int value : values) {
            const Milestone* m = Find(result, kind, value);
            md << "| " << value;
            if (kind == Milestone::Kind::Piece) md << " (" << PieceName(value) << ")";
            if (m) {
                md << " | " << Duration(m->playSeconds) << " | " << CalendarMoment(m->calendarSeconds) << " | "
                   << Format("%.2f", m->calendarSeconds / Day) << " |\n";
            } else {
                md << " | not reached | | |\n";
            }
        }
        md << "\n";
    };
    md << "## Levels\n\n";
    table(Milestone::Kind::Level, "Level", {2, 5, 10, 15, 20, 25, 30, Ostrel::Games::Merge::Progress::MaxLevel});
    md << "## Pieces\n\n";
    table(Milestone::Kind::Piece, "Piece", {5, 10, 15, 20, 25, 30, 35, Ostrel::Games::Merge::Piece::MaxLevel});
    md << "Every level and piece level is in milestones.csv, each simulated minute in timeline.csv.\n\n";
    // These names must match the PNG outputs set in PlotScript; the SVG versions are not linked
    // here.
    md << "![Coins and production](coins.png)\n\n![Level and highest piece](progress.png)\n\n"
          "Over play time: ![Coins and production over play time](coins-play.png) "
          "![Level and highest piece over play time](progress-play.png)\n";
    return md.str();
}

// Writes one script that draws four pictures in each of two formats. Gnuplot keeps its settings
// from one plot to the next, so each setting changed for one picture has to be put back before a
// picture that needs it otherwise.
std::string LabReport::PlotScript() const {
    const std::string title = run.player + " player, ads " + run.ads + ", seed " + std::to_string(run.seed);
    std::string gp =
        "# Draws the lab's plots from timeline.csv; run in the report's folder: gnuplot plots.gp\n"
        "set datafile separator ','\n"
        "set key top left\n"
        "set grid\n"
        "set xlabel 'calendar days'\n";
    // The second round starts with whatever the first left behind, which is why the loop ends by
    // restoring the y range and the x label.
    for (const char* format : {"png", "svg"}) {
        const std::string ext = format;
        gp += ext == "png" ? "set terminal pngcairo size 960,540 font 'DejaVu Sans,11'\n"
                           : "set terminal svg size 960,540 dynamic font 'DejaVu Sans,11'\n";
        gp += "set output 'coins." + ext + "'\n";
        gp += "set title 'Coins and production (" + title + ")'\n";
        gp += "set logscale y\nset format y '10^{%L}'\nset ylabel 'coins, coins per second'\n";
        // A log scale has no room for zero: those points are left out.
        gp +=
            "plot 'timeline.csv' skip 1 using 4:($5 > 0 ? $5 : NaN) with steps lw 1.5 title 'coins', \\\n"
            "     '' skip 1 using 4:($6 > 0 ? $6 : NaN) with steps lw 1.5 title 'production per second'\n";
        gp += "set output 'progress." + ext + "'\n";
        gp += "set title 'Level and highest piece (" + title + ")'\n";
        // Levels and pieces share one fixed linear scale, so that pictures of different runs can
        // be compared by eye.
        gp += "unset logscale y\nset format y '%g'\nset ylabel 'level'\nset yrange [0:40]\n";
        gp +=
            "plot 'timeline.csv' skip 1 using 4:8 with steps lw 2 title 'level', \\\n"
            "     '' skip 1 using 4:9 with steps lw 2 title 'highest piece'\n";
        // Back to automatic scaling: the next plot is logarithmic, and a range starting at 0 has
        // no place on a log axis.
        gp += "set yrange [*:*]\n";
        // The same over the hours of play, beside the calendar.
        gp += "set xlabel 'hours of play'\n";
        gp += "set output 'coins-play." + ext + "'\n";
        gp += "set title 'Coins and production over play time (" + title + ")'\n";
        gp += "set logscale y\nset format y '10^{%L}'\nset ylabel 'coins, coins per second'\n";
        // Column 3 holds minutes, so it is divided by 60 for the hours axis: 90 minutes are drawn
        // at 1.5.
        gp +=
            "plot 'timeline.csv' skip 1 using ($3/60):($5 > 0 ? $5 : NaN) with steps lw 1.5 title 'coins', \\\n"
            "     '' skip 1 using ($3/60):($6 > 0 ? $6 : NaN) with steps lw 1.5 title 'production per second'\n";
        gp += "set output 'progress-play." + ext + "'\n";
        gp += "set title 'Level and highest piece over play time (" + title + ")'\n";
        gp += "unset logscale y\nset format y '%g'\nset ylabel 'level'\nset yrange [0:40]\n";
        gp +=
            "plot 'timeline.csv' skip 1 using ($3/60):8 with steps lw 2 title 'level', \\\n"
            "     '' skip 1 using ($3/60):9 with steps lw 2 title 'highest piece'\n";
        // Restores the calendar label for the next format's first two pictures.
        gp += "set yrange [*:*]\nset xlabel 'calendar days'\n";
    }
    // Closes the last picture, so that gnuplot finishes writing it.
    gp += "unset output\n";
    return gp;
}

// All the texts are built in memory before the first file is written. Only the returns table comes
// from another class, made from the same result.
bool LabReport::Write(std::string& error) const {
    return ReportFiles::WriteEach(dir,
                                  {{"timeline.csv", TimelineCsv()},
                                   {"milestones.csv", MilestonesCsv()},
                                   {"summary.md", Summary()},
                                   {"plots.gp", PlotScript()},
                                   {"sessions.csv", SessionsCsv()},
                                   {"days.csv", DaysCsv()},
                                   {"shop.csv", ShopCsv()},
                                   {"returns.csv", RetentionReport::ReturnsCsv(result)},
                                   {"run.json", RunJson()}},
                                  error);
}

// Passes a freshly built script, not the saved plots.gp. The script names timeline.csv without a
// folder, so that file must already be in dir.
bool LabReport::Plot(std::string& error) const {
    return ReportFiles::Plot(dir, PlotScript(), error);
}

// The Lab:: prefix is needed: inside the class the bare name means this method, which would then
// call itself without end. The other methods' calls to PieceName arrive here for the same reason.
std::string LabReport::PieceName(int level) {
    return Lab::PieceName(level);
}

}  // namespace App::Lab
