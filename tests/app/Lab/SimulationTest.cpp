// The lab through the real executable: one simulated day of a casual player against what the game's own
// tables (production, prices, level points, box rules, achievement rewards) predict, its determinism, and
// the shape of the files it writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/Lab/Finger.h"
#include "app/Lab/GreedyPlayer.h"
#include "app/Lab/PlayerSchedule.h"
#include "content/GameContent.h"
#include "game/Board.h"
#include "game/Piece.h"
#include "game/Progress.h"
#include "game/Shop.h"
#include "tests/support/Process.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using App::Lab::GreedyPlayer;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::vector<std::string>> ReadCsv(const std::filesystem::path& path) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(ReadFile(path));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

// What the tables predict for the greedy player: an economy stepped second by second with the game's
// numbers and no board, no animation and no randomness beyond the expected share of surprise boxes.
// Pieces merge as soon as two are equal; the shop, the achievements and the time away pay as the game
// pays; the box supply is what the player's pace allows.
struct TableForecast {
    struct Moment {
        double level[Merge::Progress::MaxLevel + 1]{};
        double piece[Merge::Piece::MaxLevel + 1]{};
    } firstReached;
    int level = 1;
    int highest = 1;
    double boxes = 0;

    // Boxes per second while playing. The box button fills by itself in 10 s and by 0.1 a press; the
    // player presses it when it has nothing else to do, every contact (2 frames) plus a tap pause, and each
    // box costs it a tap to open and about one merge, each a gesture plus a look.
    static double BoxRate() {
        const double contact = 2 * App::Lab::Finger::ContactFrameTime;
        const double drag = (App::Lab::Finger::DragMoves + 2) * App::Lab::Finger::ContactFrameTime;
        const double look = (GreedyPlayer::LookLeast + GreedyPlayer::LookMost) / 2;
        const double press = contact + (GreedyPlayer::TapLeast + GreedyPlayer::TapMost) / 2;
        const double perBox = contact + look + drag + look;
        // b = 0.1 + 0.1 (1 - b perBox) / press
        return (0.1 + 0.1 / press) / (1.0 + 0.1 * perBox / press);
    }

    void Run(const App::Lab::PlayerSchedule& schedule, int days) {
        std::array<double, 41> prices{};
        for (int l = 0; l < 40; ++l) prices[l] = Merge::Shop::piecesInitialPrice[l];
        std::array<long long, 41> count{};
        double coins = 0, points = 0, pending = 0, played = 0, lastEnd = -1;
        long long merges = 0, opened = 0, taps = 0, bought = 0, discovered = 0;
        std::map<std::string, int> claimed;
        const auto& defs = Content::GameContent::Get().achievements;
        const double rate = BoxRate();
        const double press =
            2 * App::Lab::Finger::ContactFrameTime + (GreedyPlayer::TapLeast + GreedyPlayer::TapMost) / 2;
        long long boxNumber = 0;

        auto production = [&] {
            double p = 0;
            for (int l = 1; l <= 39; ++l) p += count[l] * Merge::Piece::coinsPerSecondPerLevel[l];
            return p;
        };
        auto gainPoints = [&](int l) {
            if (level >= Merge::Progress::MaxLevel) return;
            points += l - 1;
            while (level < Merge::Progress::MaxLevel && points >= Merge::Progress::levelPoints[level]) {
                points -= Merge::Progress::levelPoints[level];
                ++level;
                if (firstReached.level[level] == 0) firstReached.level[level] = played;
            }
        };
        auto place = [&](int l) {
            ++count[l];
            gainPoints(l);
            for (int k = l; k < 39 && count[k] >= 2; ++k) {
                count[k] -= 2;
                ++count[k + 1];
                ++merges;
                if (k + 1 > highest) {
                    highest = k + 1;
                    ++discovered;
                    if (firstReached.piece[highest] == 0) firstReached.piece[highest] = played;
                }
                gainPoints(k + 1);
            }
        };
        auto claim = [&](const char* name, const Merge::AchievementDef& def, long long progress) {
            int& r = claimed[name];
            while (r < 3 && progress >= def.Milestones[r]) coins += production() * def.Rewards[r++];
        };
        auto openBox = [&] {
            ++opened;
            ++boxNumber;
            // One box in ten is a surprise once level 7 is known, holding on average the middle of 2..H-4.
            if (highest >= 7 && boxNumber % 10 == 0) {
                place((2 + highest - 4) / 2);
            } else {
                place(1);
            }
        };
        for (int day = 0; day < days; ++day)
            for (const auto& visit : schedule.visits) {
                const double begin = day * 86400.0 + visit.start;
                if (lastEnd >= 0) {
                    const double away = begin - lastEnd;
                    coins += std::min(away, 10800.0) * 0.1 * production();
                    long long onBoard = 0;
                    for (long long c : count) onBoard += c;
                    const long long room = std::max(0LL, 5 + level - onBoard);
                    for (long long i = 0; i < std::min<long long>(room, static_cast<long long>(away / 10)); ++i)
                        openBox();
                }
                for (double t = 0; t < visit.length; t += 1.0) {
                    played += 1.0;
                    coins += production();
                    pending += rate;
                    taps += static_cast<long long>(std::lround((1.0 - rate * 1.5) / press));
                    while (pending >= 1.0) {
                        pending -= 1.0;
                        openBox();
                    }
                    while (highest >= 6) {
                        int best = 0;
                        for (int l = 2; l <= highest - 4 && l <= 35; ++l)
                            if (best == 0 || prices[l] / Merge::Piece::coinsPerSecondPerLevel[l] <
                                                 prices[best] / Merge::Piece::coinsPerSecondPerLevel[best])
                                best = l;
                        if (best == 0 || coins < prices[best]) break;
                        coins -= prices[best];
                        prices[best] *= Merge::Shop::priceMultiplier;
                        ++bought;
                        ++opened;
                        place(best);
                    }
                    claim("discover", defs.DiscoverNewPieces(), discovered);
                    claim("level", defs.ReachLevel(), level);
                    claim("buy", defs.BuyPieces(), bought);
                    claim("merge", defs.DoMerges(), merges);
                    claim("tap", defs.TapBox(), taps);
                    claim("open", defs.OpenBoxes(), opened);
                }
                lastEnd = begin + visit.length;
            }
        boxes = static_cast<double>(opened);
    }
};

class LabRun : public ::testing::Test {
protected:
    static std::filesystem::path Dir(const std::string& name) {
        // The process's own, so that test runs side by side never share a report.
        return std::filesystem::path(::testing::TempDir()) / ("ostrel-lab-" + std::to_string(::getpid()) + "-" + name);
    }
    static TestSupport::ProcessResult Simulate(const std::filesystem::path& out, std::vector<std::string> extra = {}) {
        std::filesystem::remove_all(out);
        std::vector<std::string> args = {"--simulate", "--days", "1", "--player", "casual", "--out", out.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return TestSupport::RunProcess(TestSupport::GameBinary(), args);
    }
};

TEST_F(LabRun, OneCasualDayReachesWhatTheTablesPredict) {
    const auto out = Dir("casual-day");
    const auto run = Simulate(out, {"--seed", "3"});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;

    TableForecast forecast;
    forecast.Run(*App::Lab::PlayerSchedule::ForKind("casual"), 1);

    const auto timeline = ReadCsv(out / "timeline.csv");
    ASSERT_GE(timeline.size(), 2u);
    const auto& last = timeline.back();
    const int level = std::stoi(last[7]);
    const int highest = std::stoi(last[8]);
    const int boxes = std::stoi(last[9]);
    const std::string seen = "simulated level " + std::to_string(level) + ", piece " + std::to_string(highest) +
                             ", boxes " + std::to_string(boxes) + "; the tables say level " +
                             std::to_string(forecast.level) + ", piece " + std::to_string(forecast.highest) +
                             ", boxes " + std::to_string(static_cast<int>(forecast.boxes));

    // The box supply is the pace model's: within a fifth (the board's room and the popups it leaves out).
    EXPECT_NEAR(boxes, forecast.boxes, 0.2 * forecast.boxes) << seen;
    // A piece level is a doubling of everything merged, and the next level costs a sixth to a quarter more
    // points than the last: one step either way covers a supply that is off by up to a half.
    EXPECT_NEAR(highest, forecast.highest, 1) << seen;
    EXPECT_NEAR(level, forecast.level, 1) << seen;

    // The first milestones fall when the tables say, within a third of the play time (the tutorial, the
    // popups' animations and the player's looks are not in the forecast).
    const auto milestones = ReadCsv(out / "milestones.csv");
    auto playTime = [&](const char* kind, int value) {
        for (const auto& row : milestones)
            if (row.size() > 3 && row[0] == kind && row[1] == std::to_string(value)) return std::stod(row[3]);
        return -1.0;
    };
    for (int l : {5, 8}) {
        const double predicted = forecast.firstReached.level[l];
        ASSERT_GT(predicted, 0) << "level " << l;
        EXPECT_NEAR(playTime("level", l), predicted, predicted / 3) << "level " << l << "; " << seen;
    }
    for (int p : {8, 10}) {
        const double predicted = forecast.firstReached.piece[p];
        ASSERT_GT(predicted, 0) << "piece " << p;
        EXPECT_NEAR(playTime("piece", p), predicted, predicted / 3) << "piece " << p << "; " << seen;
    }
    std::filesystem::remove_all(out);
}

// Same seed and options, same files byte for byte; another seed, another game.
TEST_F(LabRun, IsDeterministicAndTheSeedMatters) {
    const auto a = Dir("seed-a"), b = Dir("seed-b"), c = Dir("seed-c");
    ASSERT_EQ(Simulate(a, {"--seed", "11", "--player", "idle", "--days", "2"}).ExitCode, 0);
    ASSERT_EQ(Simulate(b, {"--seed", "11", "--player", "idle", "--days", "2"}).ExitCode, 0);
    ASSERT_EQ(Simulate(c, {"--seed", "12", "--player", "idle", "--days", "2"}).ExitCode, 0);
    for (const char* file : {"timeline.csv", "milestones.csv", "summary.md"}) {
        EXPECT_FALSE(ReadFile(a / file).empty()) << file;
        EXPECT_EQ(ReadFile(a / file), ReadFile(b / file)) << file;
    }
    EXPECT_NE(ReadFile(a / "timeline.csv"), ReadFile(c / "timeline.csv"));
    for (const auto& d : {a, b, c}) std::filesystem::remove_all(d);
}

// Every file is there and well formed: a timeline row per minute of play with growing counters, every
// milestone once and in order, and real pictures.
TEST_F(LabRun, WritesWellFormedFiles) {
    const auto out = Dir("files");
    const auto run = Simulate(out);
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_NE(run.Stderr.find("day 1/1"), std::string::npos) << "the progress bar names the day: " << run.Stderr;

    const auto timeline = ReadCsv(out / "timeline.csv");
    ASSERT_FALSE(timeline.empty());
    EXPECT_EQ(timeline[0], (std::vector<std::string>{"day", "time", "play_minutes", "calendar_days", "coins",
                                                     "production_per_second", "boosted", "level", "highest_piece",
                                                     "boxes_opened", "ads_watched", "coins_in", "coins_out",
                                                     "purchases", "merges", "interstitials"}));
    // Four sessions of ten minutes.
    ASSERT_EQ(timeline.size(), 1u + 40u);
    for (size_t i = 1; i < timeline.size(); ++i) {
        const auto& row = timeline[i];
        ASSERT_EQ(row.size(), 16u) << i;
        EXPECT_EQ(row[0], "1");
        EXPECT_EQ(row[1].size(), 8u) << row[1];
        EXPECT_NEAR(std::stod(row[2]), static_cast<double>(i), 0.05) << "one row per minute of play";
        EXPECT_GE(std::stod(row[4]), 0.0);
        EXPECT_GE(std::stod(row[5]), 0.0);
        if (i > 1) {
            const auto& before = timeline[i - 1];
            EXPECT_GT(std::stod(row[3]), std::stod(before[3]));
            for (size_t column : {7u, 8u, 9u, 10u, 13u, 14u, 15u})
                EXPECT_GE(std::stoi(row[column]), std::stoi(before[column])) << i;
            for (size_t column : {11u, 12u}) EXPECT_GE(std::stod(row[column]), std::stod(before[column])) << i;
        }
    }

    const auto milestones = ReadCsv(out / "milestones.csv");
    ASSERT_GT(milestones.size(), 1u);
    EXPECT_EQ(milestones[0], (std::vector<std::string>{"kind", "value", "name", "play_seconds", "play_time", "day",
                                                       "time", "calendar_days"}));
    std::map<std::string, int> next = {{"level", 2}, {"piece", 2}};
    double previous = 0.0;
    for (size_t i = 1; i < milestones.size(); ++i) {
        const auto& row = milestones[i];
        ASSERT_EQ(row.size(), 8u) << i;
        ASSERT_TRUE(next.count(row[0])) << row[0];
        EXPECT_EQ(std::stoi(row[1]), next[row[0]]++) << "each level once, in order";
        EXPECT_GE(std::stod(row[3]), previous);
        previous = std::stod(row[3]);
        EXPECT_EQ(row[2].empty(), row[0] == "level") << "pieces are named";
    }
    EXPECT_EQ(next["level"] - 1, std::stoi(timeline.back()[7])) << "the last level reached is the timeline's";
    EXPECT_EQ(next["piece"] - 1, std::stoi(timeline.back()[8]));

    const std::string summary = ReadFile(out / "summary.md");
    EXPECT_NE(summary.find("casual player, 1 day"), std::string::npos) << summary;
    EXPECT_NE(summary.find("| 5 | "), std::string::npos) << summary;
    for (const char* png : {"coins.png", "progress.png"})
        EXPECT_EQ(ReadFile(out / png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << png;
    for (const char* svg : {"coins.svg", "progress.svg"})
        EXPECT_NE(ReadFile(out / svg).find("<svg"), std::string::npos) << svg;
    std::filesystem::remove_all(out);
}

// Rewarded ads come from the sandbox network and are watched to their end: none under --ads none, the
// offline doubling and free eggs under some, many more (boost, roulette) under all; and nothing holds the
// player up (an interstitial over the shop is closed, a popup waiting for an ad gets its ad).
TEST_F(LabRun, WatchesTheAdsItsPolicyAllows) {
    std::map<std::string, int> watched;
    for (const char* policy : {"none", "some", "all"}) {
        const auto out = Dir(std::string("ads-") + policy);
        const auto run = Simulate(out, {"--ads", policy});
        ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
        watched[policy] = std::stoi(ReadCsv(out / "timeline.csv").back()[10]);
        const std::string summary = ReadFile(out / "summary.md");
        EXPECT_EQ(summary.find("held up"), std::string::npos) << policy << ": " << summary;
        EXPECT_NE(summary.find(std::to_string(watched[policy]) + " ads watched"), std::string::npos) << summary;
        std::filesystem::remove_all(out);
    }
    EXPECT_EQ(watched["none"], 0);
    // Three returns with a popup to double, at least; free eggs come on top.
    EXPECT_GE(watched["some"], 3);
    EXPECT_GT(watched["all"], 2 * watched["some"]);
}

struct BadRun {
    std::vector<std::string> args;
    const char* message;
};

TEST(LabCommandLine, BadOptionsAreRefusedWithStatus2) {
    const auto file =
        std::filesystem::path(::testing::TempDir()) / ("ostrel-lab-not-a-folder-" + std::to_string(::getpid()));
    { std::ofstream(file) << "x"; }
    const std::vector<BadRun> cases = {
        {{"--simulate", "--days", "0"}, "--days"},
        {{"--simulate", "--days", "366"}, "--days"},
        {{"--simulate", "--days", "two"}, "--days"},
        {{"--simulate", "--days"}, "--days needs"},
        {{"--simulate", "--player", "pro"}, "idle, casual, active, snacker or evening"},
        {{"--simulate", "--ads", "maybe"}, "none, some or all"},
        {{"--simulate", "--out", ""}, "--out needs"},
        {{"--simulate", "--console", "--headless"}, "cannot be combined"},
        {{"--simulate", "--data-dir", "d"}, "cannot be combined"},
        {{"--days", "3"}, "--days needs --simulate"},
        {{"--player", "idle"}, "--player needs --simulate"},
        {{"--simulate", "--out", (file / "report").string()}, "--out"},
    };
    for (const BadRun& c : cases) {
        const auto run = TestSupport::RunProcess(TestSupport::GameBinary(), c.args);
        EXPECT_EQ(run.ExitCode, 2) << c.args.back();
        EXPECT_NE(run.Stderr.find(c.message), std::string::npos) << c.args.back() << ": " << run.Stderr;
    }
    std::filesystem::remove(file);
}

}  // namespace
