#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Console.h"
#include "app/Session.h"
#include "engine/Core/Application.h"
#include "engine/Core/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"
#include "engine/Core/SceneManager.h"
#include "engine/Core/Time.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/Culture.h"
#include "engine/Platform/PlayerPrefs.h"
#include "ostrel/Audio/AudioManager.h"
#include "ostrel/Tweening/TweenManager.h"
#include "sdk/MobileAds/Sandbox.h"
#include "tests/support/GameConsole.h"
#include "thirdparties/Ads/Ads.h"

namespace {

using Json = nlohmann::json;

constexpr double StartUnix = 1781524800.0;  // 2026-06-15 12:00 UTC
constexpr int64_t TicksPerSecond = Engine::Clock::TicksPerSecond;

const char* const offlineZone = "sandbox/rewarded/0001";
const char* const rouletteZone = "sandbox/rewarded/0002";
const char* const boostZone = "sandbox/rewarded/0003";
const char* const shopZone = "sandbox/rewarded/0004";

// Every rewarded ad of the game played through the automation console as a player (and a tester) would:
// clicks on the screens' buttons, `ads watch` for the ad on screen, and the texts the screens show.
class ConsoleAdPaymentsTest : public TestSupport::GameConsoleTest {
protected:
    Json State() { return Ask("state"); }
    std::string Text(const std::string& path) { return Ask("text " + path).value("text", ""); }
    bool Active(const std::string& path) { return Ask("active " + path).value("active", false); }
    bool Open(const std::string& screen) {
        const Json popups = State().at("popups");
        return std::find(popups.begin(), popups.end(), Json(screen)) != popups.end();
    }
    double Coins() { return State().at("gameData").at("Economy").at("Coins").get<double>(); }
    // Steps until an ad is on screen; its type and unit, or nulls.
    Json WaitForAd(int frames = 90) {
        for (int i = 0; i < frames; ++i) {
            const Json showing = State().at("ads").at("showing");
            if (!showing.is_null()) return showing;
            Ask("step");
        }
        return nullptr;
    }
    // The rewarded ad of that zone comes on screen, the player watches it to its end and closes it,
    // and the game acts on it in the frames after.
    void WatchRewarded(const std::string& zone) {
        const Json showing = WaitForAd();
        ASSERT_FALSE(showing.is_null()) << "no ad came for " << zone;
        EXPECT_EQ(showing.at("type"), "rewarded");
        EXPECT_EQ(showing.at("unit"), zone);
        Ask("ads watch");
        Ask("step 2");
        EXPECT_FALSE(State().at("ads").at("zones").at(zone).at("ShouldGiveReward")) << "paid by now";
        Ask("run 0.25");  // the loading overlay fades away
    }
    // Hours, minutes and seconds left by the boost now, as its popup shows them.
    double BoostLeft() {
        const int64_t end = State().at("gameData").at("DoubleProduction").at("EndDate").get<int64_t>();
        const int64_t now = Ask("clock").at("filetime").get<int64_t>();
        return static_cast<double>(end - now) / static_cast<double>(TicksPerSecond);
    }
    static std::string Clock(double seconds) {
        const int s = seconds > 0.0 ? static_cast<int>(seconds) : 0;
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", s / 3600 % 24, s / 60 % 60, s % 60);
        return text;
    }
    static int64_t FileTime(double unix) { return Engine::Clock::FromUnixSeconds(unix); }

    // A record past the tutorial: its tiles (index, code), highest discovery, closed that long ago.
    void Import(const Json& tiles, int highest, double awaySeconds = 0.0, int64_t boostEnd = 0) {
        // Level 25: room on the board for the boxes that time away and the box button drop.
        Json record = {{"Tutorial", {{"State", 6}}},
                       {"Progress", {{"Level", 25}}},
                       {"HighestPieceDiscovered", highest},
                       {"DoubleProduction", {{"EndDate", boostEnd}}}};
        std::vector<int> codes(40, 0);
        for (const auto& t : tiles) codes[t[0].get<size_t>()] = t[1].get<int>();
        record["Board"] = {{"Tiles", codes}};
        const double now = Ask("clock").at("unix").get<double>();
        if (awaySeconds > 0.0) record["LastCloseDate"] = FileTime(now - awaySeconds);
        Ask("import " + record.dump());
        Ask("run 1.5");  // every zone's first ad has loaded
    }
};

TEST_F(ConsoleAdPaymentsTest, EachOfTheFourZonesPaysForAWholeAdOnce) {
    // A level-4 piece (12 coins a second) away for 90 seconds: 108 coins waiting; a surprise box of level 3
    // with H = 10; the shop offers level 4 free.
    Import({{22, 4}, {16, 303}}, 10, 90.0);
    const Json zones = State().at("ads").at("zones");
    for (const char* zone : {offlineZone, rouletteZone, boostZone, shopZone})
        EXPECT_TRUE(zones.at(zone).at("IsLoaded")) << zone;

    // The offline earnings, doubled.
    ASSERT_TRUE(Open("UIOfflineEarnings"));
    // A little over 90 s have gone by the time the game looks (the launch's own frames).
    const std::string plain = Text("UIOfflineEarnings/offlineEarningsText");
    const std::string doubled = Text("UIOfflineEarnings/adButton/doubleOfflineEarningsText");
    EXPECT_EQ(plain.substr(0, 4), "108.") << plain;
    EXPECT_EQ(doubled.substr(0, 4), "216.") << doubled;
    double before = Coins();
    Ask("click UIOfflineEarnings/adButton");
    WatchRewarded(offlineZone);
    double paid = Coins() - before;
    EXPECT_GE(paid, 2.0 * std::stod(plain));
    EXPECT_LT(paid, 2.0 * std::stod(plain) + 150.0) << "twice the amount, and the piece's own production meanwhile";
    EXPECT_EQ(Text("UIInfoPopup/headerText"), "Great!");
    EXPECT_EQ(Text("UIInfoPopup/infoText"), "You earned\n<size=100><color=#FFFF39>" + doubled);
    Ask("run 0.3");
    EXPECT_FALSE(Open("UIOfflineEarnings"));
    Ask("click UIInfoPopup/okButton");
    Ask("run 0.3");

    // The surprise box, upgraded once.
    Ask("tap-tile 16");
    Ask("run 1.3");
    EXPECT_EQ(Text("UISurpriseBox/pieceNameText"), "Quartz");
    Ask("click UISurpriseBox/adButton");
    WatchRewarded(rouletteZone);
    Ask("run 1.3");
    EXPECT_EQ(Text("UISurpriseBox/pieceNameText"), "Amethyst");
    EXPECT_EQ(State().at("gameData").at("Progress").at("UpgradedPieces").at("Progress"), 1);
    Ask("click UISurpriseBox/closeButton");
    EXPECT_EQ(State().at("board").at("tiles")[16], 4) << "opened into the upgraded level";

    // The production boost, one hour.
    Ask("run 0.3");
    Ask("click UIBoard/doubleProductionButton");
    Ask("run 0.3");
    EXPECT_EQ(Text("UIDoubleProduction/timeLeftText"), "00:00:00");
    Ask("click UIDoubleProduction/adButton");
    WatchRewarded(boostZone);
    const double left = BoostLeft();
    EXPECT_LE(left, 3600.0);
    EXPECT_GT(left, 3599.0);
    EXPECT_EQ(Text("UIDoubleProduction/timeLeftText"), Clock(left));
    EXPECT_EQ(Ask("click UIDoubleProduction/closeButton").at("hit"), "closeButton");
    Ask("run 0.3");

    // The shop's free egg. Opening the shop may bring an interstitial first, which the player closes.
    Ask("click UIBoard/shopButton");
    Ask("run 0.5");
    const Json interstitial = WaitForAd(10);
    if (!interstitial.is_null()) {
        EXPECT_EQ(interstitial.at("type"), "interstitial");
        Ask("ads close");
        Ask("run 0.3");
    }
    EXPECT_TRUE(Open("UIShop"));
    Ask("click UIShop/ShopItem_4/freeButton");
    WatchRewarded(shopZone);
    const Json tiles = State().at("board").at("tiles");
    EXPECT_EQ(std::count(tiles.begin(), tiles.end(), Json(204)), 1) << tiles;
    EXPECT_EQ(State().at("gameData").at("HighestFreeShopPiece"), 4);
    EXPECT_EQ(Text("UIInfoPopup/infoText"), "You got a free egg!");
    Ask("run 0.3");
    EXPECT_FALSE(Open("UIShop"));

    // Every zone paid once and has its next ad.
    Ask("run 1.5");
    for (const char* zone : {offlineZone, rouletteZone, boostZone, shopZone}) {
        const Json record = State().at("ads").at("zones").at(zone);
        EXPECT_TRUE(record.at("IsLoaded")) << zone;
        EXPECT_FALSE(record.at("ShouldGiveReward")) << zone;
        EXPECT_FALSE(record.at("ShowOnFetched")) << zone;
    }
    EXPECT_EQ(State().at("gameData").at("Progress").at("UpgradedPieces").at("Progress"), 1);
}

TEST_F(ConsoleAdPaymentsTest, ALoadThatFailsWhileThePlayerWaitsEndsInSorryWithNothingPaid) {
    Ask("ads fill rewarded off");
    Import({{22, 4}}, 10);
    Ask("click UIBoard/doubleProductionButton");
    Ask("run 0.3");
    Ask("click UIDoubleProduction/adButton");
    EXPECT_TRUE(Open("UILoadingAd"));
    EXPECT_TRUE(State().at("ads").at("zones").at(boostZone).at("ShowOnFetched"));
    Ask("run 1.5");
    EXPECT_TRUE(Open("UIInfoPopup"));
    EXPECT_EQ(Text("UIInfoPopup/headerText"), "Sorry!");
    EXPECT_EQ(Text("UIInfoPopup/infoText"), "There are no videos available right now, please try again later.");
    EXPECT_FALSE(Open("UILoadingAd"));
    EXPECT_TRUE(State().at("ads").at("showing").is_null());
    EXPECT_FALSE(State().at("ads").at("zones").at(boostZone).at("ShowOnFetched"));
    EXPECT_EQ(State().at("gameData").at("DoubleProduction").at("EndDate"), 0) << "nothing paid";
    EXPECT_EQ(Text("UIDoubleProduction/timeLeftText"), "00:00:00");
    // The network has ads again: the next request plays as usual, the failed one is not paid late.
    Ask("ads fill rewarded on");
    Ask("click UIInfoPopup/okButton");
    Ask("run 31");
    EXPECT_TRUE(State().at("ads").at("zones").at(boostZone).at("IsLoaded")) << "fetched again by the 30-second rule";
    EXPECT_EQ(State().at("gameData").at("DoubleProduction").at("EndDate"), 0);
}

TEST_F(ConsoleAdPaymentsTest, TheBoostClockThroughPaidAndUnpaidAds) {
    Import({}, 0);
    Ask("click UIBoard/doubleProductionButton");
    Ask("run 0.3");
    EXPECT_EQ(Text("UIDoubleProduction/timeLeftText"), "00:00:00");
    // An ad closed before its end pays nothing.
    Ask("click UIDoubleProduction/adButton");
    ASSERT_FALSE(WaitForAd().is_null());
    Ask("run 2");
    Ask("ads close");
    Ask("run 1.5");
    EXPECT_EQ(Text("UIDoubleProduction/timeLeftText"), "00:00:00");
    // Then each watched ad adds an hour, up to three hours left.
    for (int hours : {1, 2, 3, 3}) {
        Ask("click UIDoubleProduction/adButton");
        WatchRewarded(boostZone);
        const double left = BoostLeft();
        EXPECT_LE(left, hours * 3600.0) << hours;
        EXPECT_GT(left, hours * 3600.0 - 20.0) << hours;
        EXPECT_EQ(Text("UIDoubleProduction/timeLeftText"), Clock(left)) << hours;
        Ask("run 1.5");  // the zone's next ad
    }
    EXPECT_EQ(BoostLeft() > 10780.0, true) << "capped at three hours, never beyond";
    // The clock counts down while the popup is open.
    const std::string shown = Text("UIDoubleProduction/timeLeftText");
    Ask("run 2");
    EXPECT_NE(Text("UIDoubleProduction/timeLeftText"), shown);
    EXPECT_EQ(State().at("hud").at("doubleProductionActive"), true);
}

TEST_F(ConsoleAdPaymentsTest, ABoostThatEndedYesterdayStartsAnHourFromNow) {
    const double now = StartUnix;
    Import({}, 0, 0.0, FileTime(now - 86400.0));
    Ask("click UIBoard/doubleProductionButton");
    Ask("run 0.3");
    EXPECT_EQ(Text("UIDoubleProduction/timeLeftText"), "00:00:00");
    Ask("click UIDoubleProduction/adButton");
    WatchRewarded(boostZone);
    EXPECT_GT(BoostLeft(), 3599.0);
    EXPECT_LE(BoostLeft(), 3600.0);
}

TEST_F(ConsoleAdPaymentsTest, TheRouletteUpgradesUpToTheCeilingThenShowsTheMaxedObjects) {
    const struct {
        int level;
        int ads;
        const char* finalName;
        int finalLevel;
    } cases[] = {
        {6, 0, "Garnet", 6},  // H - 4 already: maxed right after the first spin
        {3, 3, "Garnet", 6},  // three upgrades to H - 4
    };
    for (const auto& c : cases) {
        Import({{16, 300 + c.level}}, 10);
        Ask("tap-tile 16");
        EXPECT_FALSE(Active("UISurpriseBox/closeButton") && State().at("popups").empty());
        Ask("run 1.3");
        for (int i = 0; i < c.ads; ++i) {
            EXPECT_TRUE(Active("UISurpriseBox/CanUpgradePieceObjects")) << "before upgrade " << i + 1;
            EXPECT_FALSE(Active("UISurpriseBox/MaxedPieceObjects"));
            Ask("click UISurpriseBox/adButton");
            WatchRewarded(rouletteZone);
            Ask("run 1.3");  // the roulette spins again to the new level
        }
        EXPECT_EQ(Text("UISurpriseBox/pieceNameText"), c.finalName);
        EXPECT_TRUE(Active("UISurpriseBox/MaxedPieceObjects"));
        EXPECT_FALSE(Active("UISurpriseBox/CanUpgradePieceObjects"));
        EXPECT_EQ(State().at("gameData").at("Progress").at("UpgradedPieces").at("Progress"), c.ads);
        EXPECT_EQ(State().at("board").at("tiles")[16], 300 + c.level) << "the box waits, unopened";
        Ask("click UISurpriseBox/closeButton");
        const Json state = State();
        EXPECT_EQ(state.at("board").at("tiles")[16], c.finalLevel);
        EXPECT_EQ(state.at("gameData").at("Progress").at("OpenedBoxes").at("Progress"), 1);
        EXPECT_EQ(state.at("gameData").at("Progress").at("OpenedMysteryBoxes").at("Progress"), 1);
        Ask("run 0.3");
        EXPECT_FALSE(Active("UISurpriseBox"));
    }
}

TEST_F(ConsoleAdPaymentsTest, ActiveReadsHiddenObjectsTooAndNamesAMissingOne) {
    Import({}, 0);
    const Json hidden = Ask("active UISurpriseBox/MaxedPieceObjects");
    EXPECT_EQ(hidden.at("active"), false) << "its popup is hidden";
    EXPECT_EQ(hidden.at("activeSelf"), true);
    EXPECT_EQ(Ask("active UIBoard/boxButton").at("active"), true);
    const Json missing = Json::parse(console->Execute("active UISurpriseBox/noSuchThing").dump());
    EXPECT_EQ(missing.at("ok"), false);
    EXPECT_NE(missing.at("error").get<std::string>().find("no object at"), std::string::npos);
    EXPECT_EQ(Json::parse(console->Execute("active").dump()).at("ok"), false);
}

}  // namespace
