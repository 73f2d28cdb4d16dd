// A designer's questions through the real executable: a sweep's points are the runs their tunings make alone,
// a report paired with itself moves by nothing, runs are named by their labels and unlike runs are called so,
// and the tidy export holds exactly the players' own rows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Lab/LabComparison.h"
#include "app/Lab/PlayerBands.h"
#include "tests/support/LabFiles.h"
#include "tests/support/Process.h"

namespace {

namespace fs = std::filesystem;
using App::Lab::LabComparison;
using App::Lab::PlayerBands;

using TestSupport::ReadFile;

// std::getline drops the newline and yields no extra empty line after a final one, so an index
// here is also the row number in a CSV with the header at 0. Empty text gives an empty vector, so
// a caller that takes element 0 needs a file with content.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

using TestSupport::CsvNumbers;

// The process id keeps test processes that run at the same time out of each other's folders, and
// remove_all clears what an earlier process with the same id left. The folder itself is not
// created: the path is only handed out, and the lab's first run makes it through its --out.
fs::path Dir(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("ostrel-sweep-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    return dir;
}

// Each call is a new process, so runs share nothing but the files they are pointed at, and the
// exit code and standard error are what a designer would see.
TestSupport::ProcessResult Lab(std::vector<std::string> args) {
    return TestSupport::RunProcess(TestSupport::GameBinary(), args);
}

TEST(LabSweep, EachPointOfAGridIsTheRunItsTuningMakesAlone) {
    const fs::path dir = Dir("grid");
    // A sweep reads FROM:TO:STEPS with both ends included: 1:1.5:2 gives 1 and 1.5, 0.1:0.5:2
    // gives 0.1 and 0.5, and the two together give the four rows asserted below.
    const auto swept = Lab({"--simulate", "--days", "1", "--no-plots", "--sweep", "shop.priceScale=1:1.5:2", "--sweep",
                            "offline.rate=0.1:0.5:2", "--out", (dir / "sweep").string()});
    ASSERT_EQ(swept.ExitCode, 0) << swept.Stderr;
    const auto table = CsvNumbers(dir / "sweep" / "sweep.csv");
    ASSERT_EQ(table.size(), 4u) << "two by two";
    const std::string header = Lines(ReadFile(dir / "sweep" / "sweep.csv"))[0];
    // Finds a column by its header name, so the test does not depend on the order of sweep.csv. A
    // value-returning lambda cannot use ASSERT, so a missing name records a failure and falls back
    // to column 0.
    auto column = [&](const std::string& name) {
        size_t at = 0, index = 0;
        // The added comma closes the last name too, so the loop needs no special case for the end
        // of the header.
        std::string h = header + ",";
        for (size_t comma; (comma = h.find(',', at)) != std::string::npos; at = comma + 1, ++index)
            if (h.substr(at, comma - at) == name) return index;
        ADD_FAILURE() << name << " not in " << header;
        return size_t{0};
    };
    // Two opposite corners of the grid, 1.5 with 0.1 and 1 with 0.5, so values swapped between
    // points would show. The folder joins the keys in the order of the --sweep options and writes
    // the whole number as 1, not 1.0.
    const struct {
        const char* tuning;
        const char* folder;
        double scale, rate;
    } points[] = {
        {R"({"shop": {"priceScale": 1.5}, "offline": {"rate": 0.1}})", "shop.priceScale=1.5,offline.rate=0.1", 1.5,
         0.1},
        {R"({"shop": {"priceScale": 1}, "offline": {"rate": 0.5}})", "shop.priceScale=1,offline.rate=0.5", 1.0, 0.5},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.tuning);
        const fs::path tune = dir / "tune.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the lab opens it.
        std::ofstream(tune) << p.tuning;
        const fs::path alone = dir / "alone";
        const auto single =
            Lab({"--simulate", "--days", "1", "--no-plots", "--tune", tune.string(), "--out", alone.string()});
        ASSERT_EQ(single.ExitCode, 0) << single.Stderr;
        const fs::path point = dir / "sweep" / p.folder;
        for (const char* file : {"timeline.csv", "milestones.csv", "sessions.csv", "shop.csv"})
            EXPECT_EQ(ReadFile(point / file), ReadFile(alone / file)) << file;
        // The last row is the state at the end of the run. Its columns are taken by position, 4
        // for coins, 13 for purchases and 7 for the level, so a column put in front of them in
        // timeline.csv means changing these numbers.
        const auto last = CsvNumbers(alone / "timeline.csv").back();
        // Without this flag a table with no matching row would skip the three checks and still
        // pass. The match is exact, so the CSV has to read back as the very double that the
        // literal 0.1 gives.
        bool found = false;
        for (const auto& row : table)
            if (row[0] == p.scale && row[1] == p.rate) {
                found = true;
                // Coins are allowed a few units in the last place of a float, while the purchases
                // and the level have to agree exactly.
                EXPECT_FLOAT_EQ(row[column("coins_median")], last[4]);
                EXPECT_EQ(row[column("purchases_median")], last[13]);
                EXPECT_EQ(row[column("level_day_1_median")], last[7]);
            }
        EXPECT_TRUE(found) << "a row of sweep.csv for the point";
        // The next point writes to the same folder, and files left from this one could stand in
        // for files it failed to write.
        fs::remove_all(alone);
    }
    const std::string md = ReadFile(dir / "sweep" / "sweep.md");
    EXPECT_NE(md.find("| shop.priceScale | offline.rate |"), std::string::npos) << md;

    // Each message is a part of what standard error must hold. The range 0:1:2 is well formed, but
    // its first point, 0, breaks the key's own limit, so the message names the point and then the
    // key. In the swept-twice case each option is fine alone and only the pair is refused. Keys
    // become folder names, so one shaped like a path is refused by its form.
    const struct {
        std::vector<std::string> sweeps;
        const char* message;
    } bad[] = {
        {{"shop.priceScale=0:1:2"}, "--sweep shop.priceScale=0: shop.priceScale: 0 is below 0.01"},
        {{"shop.priceScale"}, "expected KEY=FROM:TO:STEPS"},
        {{"shop.priceScale=1:2:0"}, "STEPS '0' is not a count"},
        {{"shop.priceScale=1:x:3"}, "two numbers and a count"},
        {{"shop.priceScale=1:2:3", "shop.priceScale=1:2:3"}, "shop.priceScale: swept twice"},
        {{"shop.pricescale=1:2:2"}, "shop.pricescale: unknown name"},
        {{"../x.y=1:2:2"}, "KEY must be group.name"},
    };
    for (const auto& b : bad) {
        std::vector<std::string> args = {"--simulate", "--days", "1", "--out", (dir / "bad").string()};
        for (const auto& s : b.sweeps) {
            args.push_back("--sweep");
            args.push_back(s);
        }
        const auto run = Lab(args);
        EXPECT_EQ(run.ExitCode, 2) << b.message;
        EXPECT_NE(run.Stderr.find(b.message), std::string::npos) << run.Stderr;
        // The refusal has to come before any result is written. The cases share this folder, so a
        // table written by one would fail those after it as well.
        EXPECT_FALSE(fs::exists(dir / "bad" / "sweep.csv"));
    }
    fs::remove_all(dir);
}

TEST(LabComparisonStatistics, TheMeanDifferenceAndItsIntervalFollowStudentsT) {
    // The half width is t times the standard deviation over the root of n, with the two-sided 95%
    // t for n - 1 degrees of freedom. For 1, 2, 3 the deviation is 1 and t is 4.303, giving about
    // 2.484 around 2. For -1, 1 the deviation is the root of 2, which cancels and leaves 12.706.
    // One pair has a mean but no degree of freedom, so no interval; four equal values give an
    // interval of width 0.
    const struct {
        std::vector<double> differences;
        int pairs;
        double mean, halfWidth;  // NaN: no interval
    } cases[] = {
        {{}, 0, std::nan(""), std::nan("")},
        {{0.5}, 1, 0.5, std::nan("")},
        {{1, 2, 3}, 3, 2, 4.303 * 1.0 / std::sqrt(3.0)},
        {{-1, 1}, 2, 0, 12.706 * std::sqrt(2.0) / std::sqrt(2.0)},
        {{0, 0, 0, 0}, 4, 0, 0},
    };
    for (const auto& c : cases) {
        const LabComparison::Interval in = LabComparison::MeanInterval(c.differences);
        EXPECT_EQ(in.pairs, c.pairs);
        // NaN is equal to nothing, itself included, so an absent mean or interval needs isnan
        // instead of a comparison.
        if (std::isnan(c.mean)) {
            EXPECT_TRUE(std::isnan(in.mean));
        } else {
            EXPECT_NEAR(in.mean, c.mean, 1e-12);
        }
        if (std::isnan(c.halfWidth)) {
            EXPECT_TRUE(std::isnan(in.low) && std::isnan(in.high)) << c.pairs;
        } else {
            // The t values in the table are rounded to three decimals, hence the wider tolerance
            // than for the mean. Both sides are checked because the interval must be symmetric.
            EXPECT_NEAR(in.high - in.mean, c.halfWidth, 1e-3) << c.pairs;
            EXPECT_NEAR(in.mean - in.low, c.halfWidth, 1e-3) << c.pairs;
        }
    }
}

TEST(LabComparisonText, TuningsReadAsTheirDifferenceFromTheShippedEconomyAndLabelsStayText) {
    // A float's long decimal form reads as 1.12, and the cap of 10800, given beside a scale,
    // yields no line because it changes nothing. When the changed entries share one ratio, the
    // list is summed up by it: 34 of 35, since entry 0 stays 0. The milestones have no common
    // ratio (20 of 50 is 0.4, 300 of 500 is 0.6), so each is written out with its index.
    const struct {
        const char* document;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {R"({"shop":{"priceFactor":1.1200000476837158}})", {"shop.priceFactor: 1.15 → 1.12"}},
        {R"({"shop":{"priceScale":1.2},"offline":{"capSeconds":10800}})", {"shop.priceScale: ×1.2"}},
        {R"({"level":{"points":[0,80,92,148,220,310,420,552,708,890,1100,1340,1612,1918,2260,2640,3060,3522,4028,)"
         R"(4580,5180,5830,6532,7288,8100,8970,9900,10892,11948,13070,14260,15520,16852,18258,19740]}})",
         {"level.points: 34 of 35 entries changed, each ×2"}},
        {R"({"achievements":{"doMerges":{"Milestones":[20,300,2000]}}})",
         {"achievements.doMerges.Milestones: 3 of 3 entries changed: [0] 50 → 20; [1] 500 → 300; [2] 5000 → 2000"}},
    };
    for (const auto& c : cases) EXPECT_EQ(LabComparison::TuningDifferences(c.document), c.lines) << c.document;
    // Inside gnuplot's single quotes a quote is written twice, and a line break would end the
    // command, so it is dropped.
    EXPECT_EQ(LabComparison::GnuplotText("it's\nmine"), "it''smine");
}

TEST(LabComparison, AReportPairedWithItselfMovesByNothingAndEveryRunIsNamed) {
    const fs::path dir = Dir("paired");
    const fs::path many = dir / "many";
    const auto run = Lab({"--simulate", "--days", "2", "--players", "3", "--jobs", "3", "--out", many.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    const fs::path same = dir / "same";
    // One folder is given three times: the first is the base and the other two are each compared
    // with it, so any number other than no change comes from the comparison itself. The apostrophe
    // in the last label tests the quoting in plots.gp.
    const auto compared = Lab({"--compare", many.string(), many.string(), many.string(), "--label", "shipped",
                               "--label", "again", "--label", "it's third", "--out", same.string()});
    ASSERT_EQ(compared.ExitCode, 0) << compared.Stderr;
    EXPECT_EQ(compared.Stderr.find("warning"), std::string::npos) << compared.Stderr;
    int pairedRows = 0;
    // With fewer than two pairs there is no interval, and its NaN would fail an equality check, so
    // such rows are passed over.
    for (const auto& row : CsvNumbers(same / "paired_summary.csv")) {
        // other, level, pairs, mean, low and high in hours, then in days.
        if (row[2] < 2) continue;
        ++pairedRows;
        for (size_t c = 3; c <= 8; ++c) EXPECT_EQ(row[c], 0.0) << "level " << row[1] << ", column " << c;
    }
    // Two levels times two other runs make four rows. The bound keeps the loop above from passing
    // because it skipped everything.
    EXPECT_GE(pairedRows, 4) << "levels 5 and 10 for each of the two others";
    for (const auto& row : CsvNumbers(same / "paired.csv")) {
        for (const size_t c : {size_t{5}, size_t{8}})
            if (!std::isnan(row[c])) {
                EXPECT_EQ(row[c], 0.0);
            }
    }
    const std::string md = ReadFile(same / "comparison.md");
    for (const char* label : {"**shipped** (the base)", "## again against shipped", "## it's third against shipped",
                              "| | shipped | again | it's third |", "coins held", "| retention D1 | 1 | 1 | 1 |"})
        EXPECT_NE(md.find(label), std::string::npos) << label << "\n" << md;
    const std::string gp = ReadFile(same / "plots.gp");
    EXPECT_NE(gp.find("title 'it''s third'"), std::string::npos) << "the label in the legend, quoted";
    EXPECT_NE(gp.find("'c-bands.csv'"), std::string::npos);
    // The first four bytes of a PNG file; the hex escape ends before the P because P is not a hex
    // digit.
    for (const char* png : {"coins-ratio.png", "production-ratio.png", "level.png"})
        EXPECT_EQ(ReadFile(same / png).substr(0, 4), "\x89PNG") << png;
    // A value divided by itself is exactly 1. Cells without a number are skipped, and the first
    // two columns are left out of the check.
    for (const auto& row : CsvNumbers(same / "ratio.csv"))
        for (size_t c = 2; c < row.size(); ++c)
            if (!std::isnan(row[c])) {
                EXPECT_EQ(row[c], 1.0);
            }

    // Unlike runs are called so.
    const fs::path longer = dir / "longer";
    // Chosen to differ from the first run in each way the comparison warns about: three days
    // against two, the idle player, one player against three, and a seed outside theirs.
    const auto two =
        Lab({"--simulate", "--days", "3", "--player", "idle", "--seed", "9", "--no-plots", "--out", longer.string()});
    ASSERT_EQ(two.ExitCode, 0) << two.Stderr;
    const auto unlike = Lab({"--compare", many.string(), longer.string(), "--out", (dir / "unlike").string()});
    // Unlike runs are still compared: the differences are warnings, given both on standard error
    // and in the report, and the exit status stays 0.
    ASSERT_EQ(unlike.ExitCode, 0) << unlike.Stderr;
    for (const char* warning : {"Lengths differ", "Player kinds differ", "Player counts differ", "No seed in common"}) {
        EXPECT_NE(unlike.Stderr.find(warning), std::string::npos) << unlike.Stderr;
        EXPECT_NE(ReadFile(dir / "unlike" / "comparison.md").find(warning), std::string::npos) << warning;
    }
    fs::remove_all(dir);
}

TEST(LabTidyExport, HoldsEveryPlayersOwnRowsLedByTheirSeed) {
    const fs::path dir = Dir("tidy");
    // Two players from seed 5 get seeds 5 and 6. With two jobs either may finish first, so the
    // order of the tidy rows has to come from the seed.
    const auto run = Lab({"--simulate", "--days", "1", "--players", "2", "--seed", "5", "--jobs", "2", "--out",
                          (dir / "plain").string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    const struct {
        const char* file;
        bool minute;
    } tables[] = {{"timeline.csv", true}, {"sessions.csv", false}, {"milestones.csv", false}};
    for (const auto& t : tables) {
        const std::vector<std::string> tidy = Lines(ReadFile(dir / "plain" / "tidy" / t.file));
        ASSERT_FALSE(tidy.empty()) << t.file;
        // Counts through the tidy file across both seeds and starts at 1 to pass the header. Each
        // seed goes on where the one before it stopped.
        size_t row = 1;
        for (int seed = 5; seed <= 6; ++seed) {
            const std::vector<std::string> own =
                Lines(ReadFile(dir / "plain" / ("seed-" + std::to_string(seed)) / t.file));
            ASSERT_GT(own.size(), 1u);
            EXPECT_EQ(tidy[0], std::string(t.minute ? "seed,minute," : "seed,") + own[0]) << t.file;
            for (size_t i = 1; i < own.size(); ++i, ++row) {
                // Fatal, since the next check reads tidy[row] and must not go past the end.
                ASSERT_LT(row, tidy.size()) << t.file;
                // The minute is the row's number within the player's own file and starts again at
                // 1 for each seed: the third timeline row of seed 6 begins 6,3, while its sessions
                // rows begin with just 6.
                const std::string lead = std::to_string(seed) + "," + (t.minute ? std::to_string(i) + "," : "");
                EXPECT_EQ(tidy[row], lead + own[i]) << t.file << " row " << row;
            }
        }
        // After the last own row the counter equals the tidy line count only if no row is left
        // over.
        EXPECT_EQ(row, tidy.size()) << t.file << ": nothing else";
    }
    EXPECT_NE(ReadFile(dir / "plain" / "tidy" / "schema.md").find("| minute |"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "plain" / "seed-5" / "progress.png")) << "per-player plots only when asked";
    EXPECT_TRUE(fs::exists(dir / "plain" / "progress.png")) << "the bands' plots are drawn";

    const auto asked = Lab({"--simulate", "--days", "1", "--players", "2", "--jobs", "2", "--plots-per-player", "--out",
                            (dir / "asked").string()});
    ASSERT_EQ(asked.ExitCode, 0) << asked.Stderr;
    EXPECT_EQ(ReadFile(dir / "asked" / "seed-2" / "progress.png").substr(0, 4), "\x89PNG");
    fs::remove_all(dir);
}

}  // namespace
