// A designer's tuning put in force: each one number changes what the game does as its rule says, and a
// bad tuning file stops the lab with status 2 before anything plays, naming the key at fault.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/Lab/Tuning.h"
#include "content/EconomyReader.h"
#include "content/GameContent.h"
#include "engine/Platform/Clock.h"
#include "game/Game.h"
#include "game/Shop.h"
#include "game/UI/UIDoubleProduction.h"
#include "game/UI/UIOfflineEarnings.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Process.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Engine::Clock;

// Binary mode and the string's own length put the bytes on disk unchanged, a NUL included, which
// the line and column numbers in the error messages rely on. The file is closed by the time the
// path is returned.
std::filesystem::path WriteTuning(const std::string& name, const std::string& text) {
    const std::filesystem::path dir = TestSupport::ScratchDir("ostrel-tuning");
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// Tunings are applied to the economy in GameContent, which the whole process shares, so the
// fixture keeps a copy of the shipped one and puts it back, and tests that run later in the same
// process see the shipped numbers.
class TuningTest : public TestSupport::GameTest {
protected:
    void SetUp() override {
        // Copied before the base set-up, so the copy is taken ahead of anything that set-up does.
        shipped = Content::GameContent::Get().economy;
        GameTest::SetUp();
    }
    void TearDown() override {
        // The base class tears down first, while the tuned economy is still in force, so the
        // numbers do not change under whatever it still has to close.
        GameTest::TearDown();
        Content::GameContent::ForTuning().economy = shipped;
    }
    void Tune(const std::string& document) {
        std::string error;
        const auto tuning = App::Lab::Tuning::Load(WriteTuning("tune.json", document), error);
        ASSERT_TRUE(tuning) << error;
        // Starting from the shipped economy keeps cases from adding up: the offline case runs with
        // the shipped price factor, not with the 1.12 of the case before it.
        Content::GameContent::ForTuning().economy = shipped;
        tuning->Apply();
    }
    Merge::EconomyDefs shipped;
};

TEST_F(TuningTest, OneNumberChangesWhatTheGameDoesByItsRule) {
    constexpr double hour = 3600.0;
    // Each check launches its own game and is stored as a function, so that it runs after its
    // tuning has been applied and not while the table is built.
    const struct {
        const char* tuning;
        std::function<void()> check;
    } cases[] = {
        {R"({"shop": {"priceFactor": 1.12}})",
         [this] {
             // Price = initial price x factor ^ purchases: three bought of level 2 cost 1000 x 1.12^3, and one
             // more purchase multiplies by 1.12 once more.
             Merge::GameData state = DoneState({{22, 14}});
             state.HighestPieceDiscovered = 14;
             state.Shop.BoughtPieces[2] = 3;
             // Far more than the fourth purchase costs: 1000 x 1.12^3 is 1404.93.
             state.Economy.Coins = 1e6f;
             StoreState(state);
             Launch();
             EXPECT_NEAR(Merge::Game::Shop().GetCurrentPrice(2), 1000.0 * std::pow(1.12, 3), 0.01);
             EXPECT_NEAR(Merge::Game::Shop().GetCurrentPrice(5), 35280.0, 0.01) << "never bought: the initial price";
             Merge::Game::Shop().Buy(2);
             EXPECT_NEAR(Merge::Game::Shop().GetCurrentPrice(2), 1000.0 * std::pow(1.12, 4), 0.01);
             // The purchase is charged at the price shown before it, 1404.93, and only then does
             // the price rise to 1573.52. Coins are a float, whose steps near a million are
             // 0.0625, so the tolerance is wider than for the prices.
             EXPECT_NEAR(Data().Economy.Coins, 1e6 - 1000.0 * std::pow(1.12, 3), 0.5);
         }},
        {R"({"offline": {"rate": 0.25}})",
         [this] {
             // Two hours away with one level-4 piece (12 coins a second): 7200 s x 12 x 0.25.
             Merge::GameData state = DoneState({{22, 4}});
             // The closing time is stamped and stored before the virtual clock moves on, so the
             // launch finds exactly two hours gone by. The expected amount is 21600 coins.
             state.LastCloseDate = Clock::UtcNow();
             StoreState(state);
             Clock::AdvanceVirtual(2 * hour);
             // A negative start value shows a hook that did not run, because the earnings expected
             // here are positive.
             float pending = -1.0f;
             atFirstFrame = [&] { pending = Merge::Game::UIOfflineEarnings()->PendingOfflineEarnings; };
             LaunchHoldingClock();
             // The hook holds a reference to a local variable of this check, so it must be cleared
             // before the check returns.
             atFirstFrame = nullptr;
             EXPECT_NEAR(pending, 7200.0 * 12.0 * 0.25, 0.5);
         }},
        {R"({"boost": {"adHours": 2, "maxHours": 5}})",
         [this] {
             // Each ad adds two hours, up to five left; a boost of five hours is not cut back to three.
             StoreState(DoneState());
             Launch();
             const int64_t now = Clock::UtcNow();
             const int64_t second = Clock::TicksPerSecond;
             // An end date in the past counts as no boost, so the two hours start from now. The
             // second ad adds to the two hours left and makes four; the third would make six and
             // is held at five, 18000 seconds.
             EXPECT_EQ(Merge::UIDoubleProduction::ExtendedEndDate(0, now), now + 7200 * second);
             EXPECT_EQ(Merge::UIDoubleProduction::ExtendedEndDate(now + 7200 * second, now), now + 14400 * second);
             EXPECT_EQ(Merge::UIDoubleProduction::ExtendedEndDate(now + 14400 * second, now), now + 18000 * second);
             Merge::Game::DoubleProduction().EndDate = now + 18000 * second;
             // One second of tolerance covers the time that may pass between taking now and this
             // reading.
             EXPECT_NEAR(Merge::Game::DoubleProduction().SecondsLeft(), 18000.0, 1.0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tuning);
        // A game left running by the case before has to end before its economy is replaced. The
        // first case has none.
        if (world) Quit();
        Tune(c.tuning);
        c.check();
    }
}

TEST(LabTuning, AScaleFactorMultipliesItsWholeTableAsByHand) {
    const Merge::EconomyDefs shipped = Content::GameContent::Get().economy;
    // Reads the loaded tuning over a copy of the shipped economy instead of applying it, so the
    // shared content stays as it is and each block starts from the shipped tables. If loading
    // fails, the test is marked failed and the unchanged copy is returned, so no null tuning is
    // dereferenced.
    auto load = [](const std::string& document) {
        std::string error;
        const auto tuning = App::Lab::Tuning::Load(WriteTuning("scale.json", document), error);
        EXPECT_TRUE(tuning) << document << ": " << error;
        Merge::EconomyDefs economy = Content::GameContent::Get().economy;
        Merge::AchievementDefs achievements = Content::GameContent::Get().achievements;
        if (tuning)
            Content::EconomyReader(economy, achievements)
                .Read(nlohmann::json::parse(tuning->Document()), Content::EconomyReader::Mode::Overrides);
        return economy;
    };
    // The product is formed in double and rounded to float once. Turning the factor into a float
    // first would already change 1.2, and the result could miss the exact comparisons below by a
    // last digit.
    auto times = [](float v, double factor) { return static_cast<float>(static_cast<double>(v) * factor); };
    {
        const Merge::EconomyDefs e = load(R"({"shop": {"priceScale": 1.2}})");
        for (size_t i = 0; i < 40; ++i) EXPECT_EQ(e.shop.initialPrices[i], times(shipped.shop.initialPrices[i], 1.2));
        EXPECT_EQ(e.shop.priceFactor, shipped.shop.priceFactor) << "the rise per purchase stays";
        EXPECT_EQ(e.pieces, shipped.pieces);
    }
    {
        const Merge::EconomyDefs e = load(R"({"pieces": {"productionScale": 0.5}})");
        for (size_t i = 0; i < 40; ++i)
            EXPECT_EQ(e.pieces.coinsPerSecond[i], times(shipped.pieces.coinsPerSecond[i], 0.5));
        EXPECT_EQ(e.shop, shipped.shop);
    }
    {
        const Merge::EconomyDefs e = load(R"({"level": {"pointsScale": 1.5}})");
        // Points are whole numbers, and halves round away from zero: 155 x 1.5 is 232.5 and
        // becomes 233, where cutting off the fraction would give 232.
        for (size_t i = 0; i < 35; ++i)
            EXPECT_EQ(e.level.points[i], static_cast<int>(std::round(shipped.level.points[i] * 1.5))) << i;
    }
    {
        // The factor scales the tuning's own table when it gives one.
        std::string prices = "[0, 0";
        // Entries 0 and 1 stay 0, and the price of piece i is i x 100. With a scale of 3 piece 2
        // comes to 600, which shows that the scale works on this table and not on the shipped one.
        for (int i = 2; i < 40; ++i) prices += ", " + std::to_string(i * 100);
        const Merge::EconomyDefs e = load(R"({"shop": {"priceScale": 3, "initialPrices": )" + prices + "]}}");
        for (size_t i = 2; i < 40; ++i) EXPECT_EQ(e.shop.initialPrices[i], static_cast<float>(i * 300)) << i;
    }
}

TEST(LabTuning, BadFilesStopTheLabWithStatus2NamingTheKey) {
    // Each 3.4e38 still fits in a float, so it is the table's own limit of 1e+24 that refuses it
    // and not the range of the type.
    std::string hugeProduction;
    for (int i = 0; i < 40; ++i) hugeProduction += (i ? ", " : "") + std::string("3.4e38");
    // The position of a JSON error is where reading stopped: the document with a missing brace has
    // 30 characters, so the error is at column 31. Names given twice are refused at any depth,
    // even when the second object is empty. 1e309 is beyond a double, and a number of 5000 digits
    // is quoted by its first twelve. Scales are judged by their results: 40 x 0.01 rounds to 0
    // points, and 1e23 x 100 passes 1e+24 although the table alone is within it.
    const struct {
        // A std::string, because one document holds a NUL. Its length of 62 is given by hand, 31
        // characters, the NUL and 30 more, since a plain literal would end at the NUL.
        std::string document;
        // Matched as the start of what follows the file name, so it may stop early, as the last
        // one does before the computed number.
        std::string message;
    } cases[] = {
        {R"({"shop": {"priceFactr": 1.12}})", "shop.priceFactr: unknown name"},
        {R"({"shop": {"priceFactor": "high"}})", "shop.priceFactor: expected a number"},
        {R"({"shop": {"priceFactor": 0.9}})", "shop.priceFactor: 0.9 is below 1"},
        {R"({"offline": {"capSeconds": -60}})", "offline.capSeconds: -60 is below 0"},
        {R"({"shop": {"priceFactor": 1.12})", "not JSON at line 1, column 31"},
        {"{\"shop\": {\"priceFactor\": 1.12,\n          \"priceFactor\": 1.5}}", "shop.priceFactor: named twice"},
        {R"({"shop": {"priceFactor": 1.12}, "boost": {}, "shop": {}})", "shop: named twice"},
        {R"({"achievements": {"doMerges": {"Milestones": [20, 200, 2000], "Milestones": [1, 2, 3]}}})",
         "achievements.doMerges.Milestones: named twice"},
        {std::string("{\"shop\": {\"priceFactor\": 1.12}}\0{\"shop\": {\"priceFactor\": 0.5}}", 62),
         "not JSON: a NUL byte at line 1, column 32"},
        {R"({"pieces": {"coinsPerSecond": [0, 1, 2, 1e309]}})", "pieces.coinsPerSecond[3]: 1e309 is out of range"},
        {R"({"shop": {"priceFactor": )" + std::string(5000, '9') + "}}",
         "shop.priceFactor: 999999999999... (5000 characters) is out of range"},
        {R"({"pieces": {"coinsPerSecond": [)" + hugeProduction + "]}}",
         "pieces.coinsPerSecond[0]: 3.4e+38 is above 1e+24, the most it can be"},
        {R"({"level": {"points": [0, 40, 46, 0, 110, 155, 210, 276, 354, 445, 550, 670, 806, 959, 1130, 1320, 1530,)"
         R"( 1761, 2014, 2290, 2590, 2915, 3266, 3644, 4050, 4485, 4950, 5446, 5974, 6535, 7130, 7760, 8426, 9129,)"
         R"( 9870]}})",
         "level.points[3]: 0 makes level 3 take no time; it must be at least 1"},
        {R"({"shop": {"initialPrices": [0, 0, 0, 4500, 12600, 35280, 98784, 276595, 774467, 2168506, 6071818,)"
         R"( 17001090, 47603052, 133288544, 373207936, 1044982208, 2925950208, 8192660480, 22939449344,)"
         R"( 64230457344, 179845283840, 503566794752, 1409986985984, 3947963613184, 11054297907200,)"
         R"( 30952034140160, 86665695592448, 242663957725184, 679459061497856, 1902485425881088,)"
         R"( 5326958816657408, 14915485116137472, 41763360043171840, 116937408120881152, 327424735866519552,)"
         R"( 916789287914045440, 2567010006159327232, 7187627907294953472, 20125357480718893056,)"
         R"( 56351000066403598336]}})",
         "shop.initialPrices[2]: 0 gives piece 2 away in the shop; it must be more than 0"},
        {R"({"shop": {"priceScale": 0}})", "shop.priceScale: 0 is below 0.01, the least it can be"},
        {R"({"level": {"pointsScale": 0.01}})",
         "level.pointsScale: 0.01 makes level.points[1] 0, outside 1 to 1000000000"},
        {R"({"pieces": {"productionScale": 100, "coinsPerSecond": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,)"
         R"( 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38,)"
         R"( 1e23]}})",
         "pieces.productionScale: 100 makes pieces.coinsPerSecond[39] "},
    };
    const auto out = TestSupport::ScratchDir("ostrel-lab-bad-tuning");
    for (const auto& c : cases) {
        const auto file = WriteTuning("bad.json", c.document);
        const auto run = TestSupport::RunProcess(
            TestSupport::GameBinary(), {"--simulate", "--days", "1", "--tune", file.string(), "--out", out.string()});
        EXPECT_EQ(run.ExitCode, 2) << c.message;
        // The option and the full path have to stand directly before the message, so the designer
        // learns which file is at fault as well as which key.
        EXPECT_NE(run.Stderr.find("--tune " + file.string() + ": " + c.message), std::string::npos)
            << c.message << ": " << run.Stderr;
        // The cases share one output folder, so a timeline written by any of them would show here.
        EXPECT_FALSE(std::filesystem::exists(out / "timeline.csv")) << "nothing ran";
    }
    // An option's value missing is not taken from the next option.
    const auto swallowed = TestSupport::RunProcess(TestSupport::GameBinary(),
                                                   {"--simulate", "--tune", "--days", "1", "--out", out.string()});
    // If --days were taken as the file name, the run would also stop with status 2, so the message
    // below is what tells the two apart.
    EXPECT_EQ(swallowed.ExitCode, 2);
    EXPECT_NE(swallowed.Stderr.find("--tune needs a file"), std::string::npos) << swallowed.Stderr;
    // The option has its value here but the file does not exist, which must be reported as a
    // reading error and not as bad JSON.
    const auto missing = TestSupport::RunProcess(
        TestSupport::GameBinary(), {"--simulate", "--tune", (out / "none.json").string(), "--out", out.string()});
    EXPECT_EQ(missing.ExitCode, 2);
    EXPECT_NE(missing.Stderr.find("cannot read"), std::string::npos) << missing.Stderr;
    std::filesystem::remove_all(out);
}

}  // namespace
