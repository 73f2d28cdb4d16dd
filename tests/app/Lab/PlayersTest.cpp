// Many players at once, two reports side by side and the designer's tables, through the real executable:
// each seed of --players plays exactly as it would alone, a report compared with itself moves nothing, and
// what the player earned and spent adds up across the timeline, the sessions, the days and the shop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/Lab/LabComparison.h"
#include "app/Lab/PlayerBands.h"
#include "tests/support/LabFiles.h"
#include "tests/support/Process.h"

namespace {

namespace fs = std::filesystem;
using App::Lab::PlayerBands;

using TestSupport::ReadFile;

using TestSupport::CsvNumbers;

// Only names the folder and does not create it. The process id keeps test processes running side
// by side apart; the tests still clear the path before use, as an id can come round again.
fs::path Dir(const std::string& name) {
    return fs::path(::testing::TempDir()) / ("ostrel-lab-" + std::to_string(::getpid()) + "-" + name);
}

TestSupport::ProcessResult Lab(std::vector<std::string> args) {
    return TestSupport::RunProcess(TestSupport::GameBinary(), args);
}

// The rank is p × (n − 1) in the sorted values: for 1, 2, 3, 4 at 0.5 it is 1.5, halfway between 2
// and 3, so 2.5. For 1, 2, 3, never at 0.9 it is 2.7, and any share of never gives never. At a
// whole rank the neighbour must stay out of the sum: 1, 2, never at 0.5 gives 2, whereas zero
// times infinity would give NaN.
TEST(LabBands, QuantilesAreLinearBetweenRanksAndNotReachedCountsAsNever) {
    const double never = std::numeric_limits<double>::infinity();
    const struct {
        std::vector<double> values;
        double p, expected;
    } cases[] = {
        {{3, 1, 2}, 0.5, 2},
        {{1, 2, 3, 4}, 0.5, 2.5},
        {{0, 10}, 0.1, 1},
        {{0, 10}, 0.9, 9},
        {{5}, 0.1, 5},
        {{1, 2, never}, 0.5, 2},
        {{1, never, never}, 0.5, never},
        {{1, 2, 3, never}, 0.9, never},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayerBands::Quantile(c.values, c.p), c.expected) << c.p;
}

TEST(LabComparisonText, DifferenceLinesReadAsADesignerWritesThem) {
    using App::Lab::LabComparison;
    const double never = std::numeric_limits<double>::infinity();
    EXPECT_EQ(LabComparison::DifferenceLine("level 20", 6.1, 4.9), "level 20: 6.1 → 4.9 days, −1.2");
    // The difference is taken between the rounded figures, so that the line adds up for its
    // reader: 2.96 − 2.04 is 0.92, but 2.0 → 3.0 has to read +1.0.
    EXPECT_EQ(LabComparison::DifferenceLine("piece 15", 2.04, 2.96), "piece 15: 2.0 → 3.0 days, +1.0");
    EXPECT_EQ(LabComparison::DifferenceLine("level 5", 0.34, 0.34), "level 5: 0.3 → 0.3 days, ±0.0");
    // With one side never reached there is no difference to print, and the unit appears only when
    // the later value is a number.
    EXPECT_EQ(LabComparison::DifferenceLine("level 35", never, 12.3), "level 35: not reached → 12.3 days");
    EXPECT_EQ(LabComparison::DifferenceLine("level 35", 12.3, never), "level 35: 12.3 → not reached");
}

// Plays four seeds in one run with two jobs, then each seed alone, and compares the files; the
// bands are then worked out again from the single runs. The joint report is kept to the end
// because the comparison with itself reads it too.
TEST(LabPlayers, EachSeedPlaysAsItWouldAloneAndTheBandsAreTheirs) {
    const fs::path many = Dir("players");
    fs::remove_all(many);
    const auto run =
        Lab({"--simulate", "--days", "1", "--players", "4", "--seed", "3", "--jobs", "2", "--out", many.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    std::vector<double> lastLevels;
    // Four players from seed 3 on take the seeds 3, 4, 5 and 6, each with a folder named after its
    // seed.
    for (int seed = 3; seed <= 6; ++seed) {
        const fs::path alone = Dir("alone-" + std::to_string(seed));
        fs::remove_all(alone);
        const auto single = Lab({"--simulate", "--days", "1", "--seed", std::to_string(seed), "--out", alone.string()});
        ASSERT_EQ(single.ExitCode, 0) << single.Stderr;
        const fs::path mine = many / ("seed-" + std::to_string(seed));
        for (const char* file :
             {"timeline.csv", "milestones.csv", "sessions.csv", "days.csv", "shop.csv", "summary.md"})
            EXPECT_EQ(ReadFile(mine / file), ReadFile(alone / file)) << "seed " << seed << ": " << file;
        // Column 7 of the last timeline row is the level this player ended on, the input for the
        // level bands checked below.
        lastLevels.push_back(CsvNumbers(alone / "timeline.csv").back()[7]);
        fs::remove_all(alone);
    }
    // The checks below read columns by position (1 for the players, 4 to 6 for the level's median,
    // p10 and p90), so a changed order has to show up here first.
    const std::string header = ReadFile(many / "bands.csv").substr(0, ReadFile(many / "bands.csv").find('\n'));
    EXPECT_EQ(header,
              "minute,players,play_minutes,calendar_days,level_median,level_p10,level_p90,highest_piece_median,"
              "highest_piece_p10,highest_piece_p90,coins_median,coins_p10,coins_p90,production_median,production_p10,"
              "production_p90");
    const auto bands = CsvNumbers(many / "bands.csv");
    // One casual day is four sessions of ten minutes, hence 40 rows.
    ASSERT_EQ(bands.size(), 40u) << "a row per minute of play";
    const auto& end = bands.back();
    EXPECT_EQ(end[1], 4) << "all four players";
    // With four players p10 has rank 0.1 × 3 = 0.3, so it lies three tenths of the way from the
    // lowest level to the next. The values must match exactly, as both sides start from the same
    // four levels.
    EXPECT_EQ(end[4], PlayerBands::Quantile(lastLevels, 0.5));
    EXPECT_EQ(end[5], PlayerBands::Quantile(lastLevels, 0.1));
    EXPECT_EQ(end[6], PlayerBands::Quantile(lastLevels, 0.9));
    EXPECT_LE(end[5], end[4]);
    EXPECT_LE(end[4], end[6]);
    const std::string summary = ReadFile(many / "summary.md");
    EXPECT_NE(summary.find("4 casual players, 1 day"), std::string::npos) << summary;
    EXPECT_NE(summary.find("of 4 |"), std::string::npos) << "milestones as reached by how many: " << summary;
    for (const char* png : {"coins.png", "progress.png", "coins-play.png", "progress-play.png"})
        EXPECT_EQ(ReadFile(many / png).substr(0, 4), "\x89PNG") << png;

    // Compared with itself, nothing moves.
    const fs::path same = Dir("compare-same");
    fs::remove_all(same);
    const auto compared = Lab({"--compare", many.string(), many.string(), "--out", same.string()});
    ASSERT_EQ(compared.ExitCode, 0) << compared.Stderr;
    const std::string md = ReadFile(same / "comparison.md");
    EXPECT_NE(md.find("No milestone moved."), std::string::npos) << md;
    int lines = 0;
    std::istringstream mdLines(md);
    for (std::string line; std::getline(mdLines, line);) {
        // Other lines of the comparison are passed over; only milestone lines have to show no
        // change.
        if (line.rfind("- level ", 0) != 0 && line.rfind("- piece ", 0) != 0) continue;
        ++lines;
        EXPECT_TRUE(line.find(", ±0.0") != std::string::npos ||
                    line.find("not reached → not reached") != std::string::npos)
            << line;
    }
    // Without this count the loop would also pass on a text that held no milestone line.
    EXPECT_EQ(lines, 14) << "every fifth level and piece: " << md;
    for (const auto& row : CsvNumbers(same / "milestones.csv")) {
        // NaN stands where a row has no difference to give. It equals nothing, itself included, so
        // it is skipped rather than compared.
        if (!std::isnan(row[4])) {
            EXPECT_EQ(row[4], 0.0);
        }
        if (!std::isnan(row[7])) {
            EXPECT_EQ(row[7], 0.0);
        }
    }
    for (const char* png : {"level.png", "piece.png", "coins.png", "production.png", "level-play.png"})
        EXPECT_EQ(ReadFile(same / png).substr(0, 4), "\x89PNG") << png;

    // The first folder is a good report and the second does not exist, so the refusal has to come
    // from the second.
    const auto notReport = Lab({"--compare", many.string(), (many / "nothing").string(), "--out", same.string()});
    EXPECT_EQ(notReport.ExitCode, 2);
    EXPECT_NE(notReport.Stderr.find("is not a lab report"), std::string::npos) << notReport.Stderr;
    fs::remove_all(same);
    fs::remove_all(many);
}

// Follows the same money through four tables of one run: the shop's totals per slot are checked
// against the price rule, then the timeline, the sessions and the days against the shop.
TEST(LabDesignerTables, EarningsAndSpendingAddUpAndFollowTheTunedPrices) {
    const fs::path dir = Dir("designer");
    fs::remove_all(dir);
    fs::create_directories(dir);
    { std::ofstream(dir / "tune.json") << R"({"shop": {"priceFactor": 1.12}})"; }
    const fs::path out = dir / "report";
    const auto run = Lab({"--simulate", "--days", "1", "--tune", (dir / "tune.json").string(), "--out", out.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_NE(ReadFile(out / "summary.md").find(R"(`{"shop":{"priceFactor":1.12}}`)"), std::string::npos)
        << "the report names its tuning";

    // Each slot's purchases cost initial price x 1.12^k for k = 0, 1, ...: the rule, not the run.
    const double initial[] = {0, 0, 1000, 4500, 12600, 35280, 98784, 276595, 774467, 2168506};
    double spent = 0;
    int purchases = 0;
    for (const auto& slot : CsvNumbers(out / "shop.csv")) {
        const int level = static_cast<int>(slot[0]);
        const int n = static_cast<int>(slot[2]);
        // Added up before the skip below: slots from 10 on have no entry in the ten initial
        // prices, but their purchases still belong in the totals that the other tables must match.
        purchases += n;
        spent += slot[3];
        if (level >= 10 || n == 0) continue;
        double expected = 0;
        // Three purchases at level 2 cost 1000 + 1120 + 1254.4 = 3374.4. The tolerance grows with
        // the sum, since rounding in the game and in the table does too.
        for (int k = 0; k < n; ++k) expected += initial[level] * std::pow(1.12, k);
        EXPECT_NEAR(slot[3], expected, expected * 1e-5) << "slot " << level << ", " << n << " purchases";
    }
    // Guards against a run that bought next to nothing, in which the sums would agree without
    // proving much.
    EXPECT_GT(purchases, 10);

    const auto timeline = CsvNumbers(out / "timeline.csv");
    // The timeline's earnings, spending and purchases are running totals, so its last row alone
    // covers the whole run.
    const auto& last = timeline.back();
    EXPECT_EQ(last[13], purchases) << "the timeline counts the same purchases";
    EXPECT_NEAR(last[12], spent, spent * 1e-6);
    // Only the shop spends: what is left is what came in less what went out.
    EXPECT_NEAR(last[4], last[11] - last[12], 1e-3 * last[11]);

    // The session rows hold amounts per session, unlike the timeline, and have to be summed before
    // they can be compared.
    double sessionsIn = 0, sessionsOut = 0;
    int sessionPurchases = 0;
    const auto sessions = CsvNumbers(out / "sessions.csv");
    ASSERT_EQ(sessions.size(), 4u);
    for (const auto& s : sessions) {
        EXPECT_NEAR(s[4], 10.0, 0.05) << "ten-minute sessions";
        sessionsIn += s[5];
        sessionsOut += s[6];
        sessionPurchases += static_cast<int>(s[9]);
    }
    EXPECT_EQ(sessionPurchases, purchases);
    EXPECT_NEAR(sessionsOut, spent, spent * 1e-6);
    const auto days = CsvNumbers(out / "days.csv");
    ASSERT_EQ(days.size(), 1u);
    // The run lasts one day, so its single row must equal the sum of all the sessions.
    EXPECT_NEAR(days[0][3], sessionsIn, 1e-6 * sessionsIn);
    EXPECT_EQ(days[0][7], purchases);
    fs::remove_all(dir);
}

}  // namespace
