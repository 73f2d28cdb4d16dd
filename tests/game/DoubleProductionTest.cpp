/*
 * Checks the arithmetic of a timed boost, then the popup that shows how much of it is left. The
 * rule test feeds plain tick counts to ExtendedEndDate and needs no running game. The fixture
 * tests launch a game, open the popup through its HUD button and compare its clock text and bar
 * with EndDate in the game's data, which they write directly or extend by playing sandbox ads.
 * Time moves on with the frames a test steps, so the order of setting EndDate, stepping and
 * reading matters.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Platform/Clock.h"
#include "game/Game.h"
#include "game/UI/UIDoubleProduction.h"
#include "sdk/MobileAds/Sandbox.h"
#include "tests/support/GameHarness.h"
#include "tests/support/UiHelpers.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Merge::UIDoubleProduction;
using Sdk::MobileAds::Sandbox;
using TestSupport::WidgetScreenCentre;

constexpr int64_t second = Engine::Clock::TicksPerSecond;

// The new end is an hour past the later of the old end and now, held to three hours from now. With
// 9000 s left, 9000 + 3600 = 12600 is cut to 10800; with 14400 s left the ad even shortens the
// boost to 10800.
TEST(DoubleProductionRuleTest, EachAdAddsAnHourUpToThreeHoursLeft) {
    const int64_t now = Engine::Clock::FromUnixSeconds(1781524800.0);
    const struct {
        const char* name;
        int64_t endDate;
        int64_t expectedLeft;  // seconds left after the ad
    } cases[] = {
        {"never bought", 0, 3600},
        {"ended yesterday", now - 86400 * second, 3600},
        {"ends right now", now, 3600},
        {"one hour left", now + 3600 * second, 7200},
        {"two and a half hours left", now + 9000 * second, 10800},
        {"three hours left", now + 10800 * second, 10800},
        {"a clock set back left four hours", now + 14400 * second, 10800},
        {"one second left", now + second, 3601},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIDoubleProduction::ExtendedEndDate(c.endDate, now), now + c.expectedLeft * second) << c.name;
    // A second ad at once: two hours.
    EXPECT_EQ(UIDoubleProduction::ExtendedEndDate(UIDoubleProduction::ExtendedEndDate(0, now), now),
              now + 7200 * second);
}

class DoubleProductionTest : public TestSupport::GameTest {
protected:
    UIDoubleProduction& Popup() const { return *Merge::Game::UIDoubleProduction(); }
    void Open() {
        Tap(WidgetScreenCentre("UIBoard/doubleProductionButton"));
        Run(0.25f);
        ASSERT_TRUE(Popup().IsOpen());
    }
    std::string ClockText() const { return Popup().timeLeftText->GetText(); }
    float Bar() const { return Popup().barImage->FillAmount(); }
};

TEST_F(DoubleProductionTest, TheHudButtonOpensTheClockAndTheBar) {
    const struct {
        const char* name;
        double left;  // seconds left when opened; NAN: never bought
        const char* text;
        float bar;
    } cases[] = {
        {"never bought", NAN, "00:00:00", 0.0f},       {"ended yesterday", -86400.0, "00:00:00", 0.0f},
        {"one hour", 3600.0, "01:00:00", 1.0f / 3.0f}, {"1 h 2 min 3.9 s", 3723.9, "01:02:03", 3723.9f / 10800.0f},
        {"three hours", 10800.0, "03:00:00", 1.0f},
    };
    for (const auto& c : cases) {
        StoreState(DoneState());
        Launch();
        Open();
        // The clock moves with the frames: the end is set so that the next frame sees exactly that much left.
        const int64_t before = Engine::Clock::UtcNow();
        Step();
        const int64_t frame = Engine::Clock::UtcNow() - before;
        // NAN compares unequal to everything, itself included, so the never-bought case needs
        // isnan; it keeps the EndDate of the stored state. For the others the end lies one frame
        // further off than the wanted time, and the Step below uses that frame up.
        if (!std::isnan(c.left))
            Merge::Game::DoubleProduction().EndDate =
                Engine::Clock::UtcNow() + frame + static_cast<int64_t>(c.left * static_cast<double>(second));
        Step();
        // Whole seconds are cut, not rounded: 3723.9 s reads 01:02:03, while the bar keeps the
        // fraction, 3723.9 / 10800 = 0.345.
        EXPECT_EQ(ClockText(), c.text) << c.name;
        EXPECT_NEAR(Bar(), c.bar, 1e-3f) << c.name;
        Quit();
    }
}

TEST_F(DoubleProductionTest, TheClockCountsDownWhileOpen) {
    Merge::GameData state = DoneState();
    state.DoubleProduction.EndDate = Engine::Clock::UtcNow() + 7200 * second;
    StoreState(state);
    LaunchHoldingClock();
    Open();
    const std::string before = ClockText();
    Run(2.0f);
    EXPECT_NE(ClockText(), before);
    // The seconds are left out because they depend on the frames run: a little over two seconds
    // off 7200 is still 01:59.
    EXPECT_EQ(ClockText().substr(0, 5), "01:59");
}

TEST_F(DoubleProductionTest, AWatchedAdAddsAnHourAClosedOneNothing) {
    StoreState(DoneState());
    Launch();
    Run(1.5f);
    Open();
    // The ad closed early comes first, so it has to leave an untouched boost alone. Four watched
    // ones follow, one more than it takes to fill three hours, so the last one meets the cap.
    for (bool watched : {false, true, true, true, true}) {
        const int64_t before = Merge::Game::DoubleProduction().EndDate;
        Tap(WidgetScreenCentre("UIDoubleProduction/adButton"));
        for (int i = 0; i < 120 && !Sandbox::IsShowing(); ++i) Step();
        ASSERT_TRUE(Sandbox::IsShowing());
        if (watched) {
            while (!Sandbox::ShownAdWatched()) Step();
            Step(2);
        } else {
            Run(2.0f);
        }
        Sandbox::Close();
        Step(2);
        const int64_t now = Engine::Clock::UtcNow();
        const int64_t after = Merge::Game::DoubleProduction().EndDate;
        if (!watched) {
            EXPECT_EQ(after, before) << "nothing for an ad closed early";
        } else {
            // This holds for the fourth watched ad too: the cap counts from now, and now has moved
            // on since the third ad set the end.
            EXPECT_GT(after, before);
            // At most three hours left, however many ads.
            EXPECT_LE(after - now, 10800 * second);
        }
        EXPECT_TRUE(Popup().IsOpen()) << "the popup stays open";
        Run(1.5f);  // the zone's next ad loads
    }
    // The ten seconds of slack cover the time that passes between the last ad's reward and this
    // line.
    EXPECT_GT(Merge::Game::DoubleProduction().EndDate - Engine::Clock::UtcNow(), 10790 * second) << "capped, not past";
    EXPECT_EQ(ClockText().substr(0, 4), "02:5");
    EXPECT_GT(Bar(), 0.99f);
    EXPECT_TRUE(Merge::Game::DoubleProduction().IsActive());
}

}  // namespace
