// A designer's tuning put in force: each one number changes what the game does as its rule says, and a
// bad tuning file stops the lab with status 2 before anything plays, naming the key at fault.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/Lab/Tuning.h"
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

std::filesystem::path WriteTuning(const std::string& name, const std::string& text) {
    const std::filesystem::path dir = TestSupport::ScratchDir("ostrel-tuning");
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

class TuningTest : public TestSupport::GameTest {
protected:
    void SetUp() override {
        shipped = Content::GameContent::Get().economy;
        GameTest::SetUp();
    }
    void TearDown() override {
        GameTest::TearDown();
        Content::GameContent::ForTuning().economy = shipped;
    }
    void Tune(const std::string& document) {
        std::string error;
        const auto tuning = App::Lab::Tuning::Load(WriteTuning("tune.json", document), error);
        ASSERT_TRUE(tuning) << error;
        Content::GameContent::ForTuning().economy = shipped;
        tuning->Apply();
    }
    Merge::EconomyDefs shipped;
};

TEST_F(TuningTest, OneNumberChangesWhatTheGameDoesByItsRule) {
    constexpr double hour = 3600.0;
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
             state.Economy.Coins = 1e6f;
             StoreState(state);
             Launch();
             EXPECT_NEAR(Merge::Game::Shop().GetCurrentPrice(2), 1000.0 * std::pow(1.12, 3), 0.01);
             EXPECT_NEAR(Merge::Game::Shop().GetCurrentPrice(5), 35280.0, 0.01) << "never bought: the initial price";
             Merge::Game::Shop().Buy(2);
             EXPECT_NEAR(Merge::Game::Shop().GetCurrentPrice(2), 1000.0 * std::pow(1.12, 4), 0.01);
             EXPECT_NEAR(Data().Economy.Coins, 1e6 - 1000.0 * std::pow(1.12, 3), 0.5);
         }},
        {R"({"offline": {"rate": 0.25}})",
         [this] {
             // Two hours away with one level-4 piece (12 coins a second): 7200 s x 12 x 0.25.
             Merge::GameData state = DoneState({{22, 4}});
             state.LastCloseDate = Clock::UtcNow();
             StoreState(state);
             Clock::AdvanceVirtual(2 * hour);
             float pending = -1.0f;
             atFirstFrame = [&] { pending = Merge::Game::UIOfflineEarnings()->PendingOfflineEarnings; };
             LaunchHoldingClock();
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
             EXPECT_EQ(Merge::UIDoubleProduction::ExtendedEndDate(0, now), now + 7200 * second);
             EXPECT_EQ(Merge::UIDoubleProduction::ExtendedEndDate(now + 7200 * second, now), now + 14400 * second);
             EXPECT_EQ(Merge::UIDoubleProduction::ExtendedEndDate(now + 14400 * second, now), now + 18000 * second);
             Merge::Game::DoubleProduction().EndDate = now + 18000 * second;
             EXPECT_NEAR(Merge::Game::DoubleProduction().SecondsLeft(), 18000.0, 1.0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tuning);
        if (world) Quit();
        Tune(c.tuning);
        c.check();
    }
}

TEST(LabTuning, BadFilesStopTheLabWithStatus2NamingTheKey) {
    std::string hugeProduction;
    for (int i = 0; i < 40; ++i) hugeProduction += (i ? ", " : "") + std::string("3.4e38");
    const struct {
        std::string document;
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
    };
    const auto out = TestSupport::ScratchDir("ostrel-lab-bad-tuning");
    for (const auto& c : cases) {
        const auto file = WriteTuning("bad.json", c.document);
        const auto run = TestSupport::RunProcess(
            TestSupport::GameBinary(), {"--simulate", "--days", "1", "--tune", file.string(), "--out", out.string()});
        EXPECT_EQ(run.ExitCode, 2) << c.message;
        EXPECT_NE(run.Stderr.find("--tune " + file.string() + ": " + c.message), std::string::npos)
            << c.message << ": " << run.Stderr;
        EXPECT_FALSE(std::filesystem::exists(out / "timeline.csv")) << "nothing ran";
    }
    const auto missing = TestSupport::RunProcess(
        TestSupport::GameBinary(), {"--simulate", "--tune", (out / "none.json").string(), "--out", out.string()});
    EXPECT_EQ(missing.ExitCode, 2);
    EXPECT_NE(missing.Stderr.find("cannot read"), std::string::npos) << missing.Stderr;
    std::filesystem::remove_all(out);
}

}  // namespace
