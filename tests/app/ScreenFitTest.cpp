#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/UI/Screens.h"
#include "tests/support/ConsoleRun.h"
#include "tests/support/ConsoleScript.h"

// Every screen at every screen shape a phone has: each popup's frame and each control of the HUD lies on the
// screen, below the notch, above the home bar, and clear of the banner, through the real executable's console. Set
// OSTREL_SCREEN_FIT_SHOTS to a folder to keep a screenshot of each case there.
namespace {

using Json = nlohmann::json;

struct Shape {
    int width;
    int height;
    int safeHeight;
    const char* platform;
    int safeBottom = 0;  // the home bar's inset; the notch takes the rest, at the top
    // Whether the labels' texts are checked against their rectangles at the largest text size: a drawing costs,
    // and a text's fit changes with the screen's scale only, so the smallest screen and the squarest suffice.
    bool checksTexts = false;
    // Whether every button's touch area (44 pixels each way at least) and every label's contrast against what
    // lies behind it (4.5:1 at least) are checked: on the smallest phone the page serves, 360 x 640 CSS pixels.
    bool checksTouch = false;
};

// The commands run in order, and the paths are asked for only after the last of them.
struct Screen {
    const char* name;
    std::vector<std::string> open;   // from a launched game to the screen shown
    std::vector<std::string> paths;  // what must be on the screen
};

const Json DoneTutorial = {
    {"Tutorial", {{"State", 6}}}, {"HighestPieceDiscovered", 8}, {"Economy", {{"Coins", 100000.0}}}};

// A record at the given text size (percent of every label's).
std::string Import(Json record, int textSize = 100) {
    record["Settings"]["TextSize"] = textSize;
    return "import " + record.dump();
}

// A record with the given tiles on the tiles open at level 1 (all 40 when as many are given) and the highest
// piece made so far.
std::string Board(std::vector<int> tiles, int highest, int level = 1, int textSize = 100) {
    constexpr int openAtLevelOne[] = {16, 17, 18, 21, 22, 23};
    Json record = DoneTutorial;
    std::vector<int> all(40, 0);
    for (size_t i = 0; i < tiles.size(); ++i) all[tiles.size() == 40 ? i : openAtLevelOne[i]] = tiles[i];
    record["Board"] = {{"Tiles", all}};
    record["HighestPieceDiscovered"] = highest;
    record["Progress"] = {{"Level", level}};
    return Import(record, textSize);
}

std::vector<Screen> Screens(int textSize = 100) {
    const std::vector<int> full(40, 1);
    return {
        {"hud",
         {Import(DoneTutorial, textSize), "run 2"},
         {"UIBoard/headerObject", "UIBoard/level", "UIBoard/settingsButton", "UIBoard/doubleProductionButton",
          "UIBoard/achievementsButton", "UIBoard/boxObject", "UIBoard/shopButton"}},
        {"welcome", {Import(Json::object(), textSize), "run 2"}, {"UIInfoPopup/panel", "UIInfoPopup/okButton"}},
        {"tutorial",
         {Import(Json::object(), textSize), "run 2", "click UIInfoPopup/okButton", "run 2"},
         {"UITextBanner"}},
        {"new-piece",
         {Board({2, 2}, 2, 1, textSize), "run 1", "drag 16 17", "run 1"},
         {"UINewPiece/panel", "UINewPiece/banner", "UINewPiece/okButton"}},
        {"boost",
         {Import(DoneTutorial, textSize), "run 1", "click UIBoard/doubleProductionButton", "run 1"},
         {"UIDoubleProduction/panel", "UIDoubleProduction/closeButton", "UIDoubleProduction/adButton"}},
        {"offline",
         {Board({5, 6, 7}, 8, 1, textSize), "run 1", "relaunch 7200", "run 2"},
         {"UIOfflineEarnings/panel", "UIOfflineEarnings/closeButton", "UIOfflineEarnings/adButton"}},
        {"settings",
         {Import(DoneTutorial, textSize), "run 1", "click UIBoard/settingsButton", "run 1"},
         {"UISettings/panel", "UISettings/closeButton", "UISettings/soundButton", "UISettings/musicButton",
          "UISettings/rateUsButton", "UISettings/privacyPolicyButton", "UISettings/creditsButton",
          "UISettings/moveGameButton"}},
        {"move-game",
         {Import(DoneTutorial), "run 1", "click UIBoard/settingsButton", "run 1", "click UISettings/moveGameButton",
          "run 1"},
         {"UIMoveGame/panel", "UIMoveGame/closeButton", "UIMoveGame/qrImage", "UIMoveGame/codeText",
          "UIMoveGame/copyCodeButton", "UIMoveGame/saveFileButton", "UIMoveGame/pasteButton",
          "UIMoveGame/openFileButton"}},
        {"shop",
         {Import(DoneTutorial, textSize), "run 1", "click UIBoard/shopButton", "run 1"},
         {"UIShop/panel", "UIShop/closeButton"}},
        {"achievements",
         {Import(DoneTutorial, textSize), "run 1", "click UIBoard/achievementsButton", "run 1"},
         {"UIAchievements/panel", "UIAchievements/closeButton"}},
        {"roulette",
         {Board({305}, 12, 1, textSize), "run 1", "tap-tile 16", "run 4"},
         {"UISurpriseBox/panel", "UISurpriseBox/closeButton", "UISurpriseBox/adButton"}},
        {"rate-us",
         {Board({9, 9}, 9, 1, textSize), "run 1", "drag 16 17", "run 1", "click UINewPiece/okButton", "run 1"},
         {"UIRateUsPopup/panel", "UIRateUsPopup/closeButton", "UIRateUsPopup/okButton"}},
        {"info",
         {Board(full, 8, 35, textSize), "run 1", "click UIBoard/shopButton", "run 1",
          "click UIShop/ShopItem_2/buyButton", "run 1"},
         {"UIInfoPopup/panel", "UIInfoPopup/okButton"}},
    };
}

// Every popup a player closes has its case above, found by the root its paths start with.
TEST(ScreenFitTest, EveryClosablePopupHasItsCase) {
    std::vector<std::string> covered;
    for (const Screen& screen : Screens())
        for (const std::string& path : screen.paths) covered.push_back(path.substr(0, path.find('/')));
    for (const Ostrel::Games::Merge::ScreenEntry& popup : Ostrel::Games::Merge::Screens())
        if (popup.close[0]) {
            EXPECT_NE(std::find(covered.begin(), covered.end(), popup.name), covered.end())
                << popup.name << " has no case in Screens()";
        }
}

// The origin is the top left corner and y grows downwards, which is why the notch starts at y 0.
struct Box {
    double x, y, w, h;
    // Strict comparisons: boxes that only share an edge do not overlap, so a control starting at y
    // 100 is clear of a notch 100 high.
    bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

Box BoxOf(const Json& where) {
    return {where.at("x"), where.at("y"), where.at("w"), where.at("h")};
}

std::string Describe(const Box& b) {
    std::ostringstream s;
    s << "(" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ")";
    return s.str();
}

TEST(ScreenFitTest, EveryScreenFitsEveryShapeClearOfTheNotchAndTheBanner) {
    const Shape shapes[] = {
        {1080, 1920, 1920, "android"},
        {1080, 2340, 2340, "android"},
        {1080, 2400, 2300, "android"},
        {720, 1600, 1600, "android", 0, true},
        {1170, 2532, 2532, "android"},
        {1536, 2048, 2048, "android", 0, true},
        {1080, 2400, 2300, "ios"},
        {1536, 2048, 2048, "ios"},
        // A notch of 141 pixels and a home bar of 102 (47 and 34 points at 3 pixels a point).
        {1170, 2532, 2289, "android", 102},
        {1170, 2532, 2289, "ios", 102},
        {360, 640, 640, "android", 0, false, true},
    };
    const char* shots = std::getenv("OSTREL_SCREEN_FIT_SHOTS");
    // At the largest text size too: every label's text then stays inside its rectangle as well.
    for (const int textSize : {100, 150})
        for (const Shape& shape : shapes) {
            const std::vector<Screen> screens = Screens(textSize);
            const std::string label = std::to_string(shape.width) + "x" + std::to_string(shape.height) + " safe " +
                                      std::to_string(shape.safeHeight) + " from " + std::to_string(shape.safeBottom) +
                                      " " + shape.platform + " text " + std::to_string(textSize) + " %";
            // No interstitial between the screens; the banner has come before the first screen.
            std::vector<std::string> commands = {"ads fill interstitial off", "run 2"};
            struct Ask {
                const Screen* screen;
                std::string path;
                bool texts = false;     // the labels that run out of their rectangles
                bool touch = false;     // the buttons' touch areas
                bool contrast = false;  // the labels' contrast against what lies behind them
            };
            std::vector<Ask> asks(commands.size());
            for (const Screen& screen : screens) {
                for (const std::string& c : screen.open) {
                    commands.push_back(c);
                    asks.push_back({});
                }
                commands.push_back("run 2");  // the banner of a relaunch comes a second later
                asks.push_back({});
                for (const std::string& path : screen.paths) {
                    commands.push_back("where " + path);
                    asks.push_back({&screen, path});
                }
                if (textSize == 100 && shape.checksTouch) {
                    commands.push_back("touch-targets");
                    asks.push_back({&screen, "", false, true});
                    commands.push_back("text-contrast");
                    asks.push_back({&screen, "", false, false, true});
                }
                if (textSize > 100 && shape.checksTexts) {
                    commands.push_back("overflowing-texts");
                    asks.push_back({&screen, "", true});
                }
                commands.push_back("where OstrelSandboxBanner");
                asks.push_back({&screen, ""});
                if (shots) {
                    commands.push_back(
                        "screenshot " +
                        (std::filesystem::path(shots) /
                         (std::string(shape.platform) + "-" + std::to_string(shape.width) + "x" +
                          std::to_string(shape.height) + "-" + std::to_string(textSize) + "-" + screen.name + ".png"))
                            .string());
                    asks.push_back({});
                }
            }
            const auto run = TestSupport::RunConsole(
                "ostrel-screen-fit-test", commands,
                {"--seed", "3", "--screen", std::to_string(shape.width) + "x" + std::to_string(shape.height),
                 "--safe-area-height", std::to_string(shape.safeHeight), "--safe-area-bottom",
                 std::to_string(shape.safeBottom), "--platform", shape.platform});
            ASSERT_EQ(run.Process.ExitCode, 0) << label << "\n" << run.Process.Stderr;
            const std::vector<Json>& answers = run.Answers;
            ASSERT_EQ(answers.size(), commands.size()) << label;

            const Box notch{0.0, 0.0, static_cast<double>(shape.width),
                            static_cast<double>(shape.height - shape.safeHeight - shape.safeBottom)};
            const Box homeBar{0.0, static_cast<double>(shape.height - shape.safeBottom),
                              static_cast<double>(shape.width), static_cast<double>(shape.safeBottom)};
            std::vector<Box> controls;
            for (size_t i = 0; i < answers.size(); ++i) {
                const Json& answer = answers[i];
                ASSERT_EQ(answer.at("ok"), true) << label << ": " << commands[i] << " -> " << answer;
                if (!asks[i].screen) continue;
                const std::string where = label + ", " + asks[i].screen->name + ": ";
                if (asks[i].touch) {
                    for (const Json& target : answer.at("targets"))
                        EXPECT_TRUE(target.at("w").get<double>() >= 43.5 && target.at("h").get<double>() >= 43.5)
                            << where << target.at("path").get<std::string>() << " takes touches over only "
                            << target.at("w") << " x " << target.at("h") << " pixels";
                    continue;
                }
                if (asks[i].contrast) {
                    for (const Json& text : answer.at("texts"))
                        EXPECT_GE(text.at("ratio").get<double>(), 4.5)
                            << where << text.at("path").get<std::string>() << " stands out at less than 4.5:1";
                    continue;
                }
                if (asks[i].texts) {
                    EXPECT_TRUE(answer.at("texts").empty())
                        << where << "labels run out of their boxes: " << answer.at("texts");
                    continue;
                }
                if (!asks[i].path.empty()) {
                    EXPECT_EQ(answer.at("shown"), true) << where << asks[i].path << " is shown";
                    controls.push_back(BoxOf(answer));
                    continue;
                }
                // The banner of this screen, against each of its controls.
                EXPECT_EQ(answer.at("shown"), true) << where << "the banner is up";
                const Box banner = BoxOf(answer);
                const size_t first = i - controls.size();
                for (size_t k = 0; k < controls.size(); ++k) {
                    const Box& c = controls[k];
                    const std::string& path = asks[first + k].path;
                    EXPECT_TRUE(c.x >= -0.5 && c.y >= -0.5 && c.x + c.w <= shape.width + 0.5 &&
                                c.y + c.h <= shape.height + 0.5)
                        << where << path << " " << Describe(c) << " leaves the screen";
                    EXPECT_FALSE(c.Overlaps(notch)) << where << path << " " << Describe(c) << " is under the notch";
                    EXPECT_FALSE(c.Overlaps(homeBar)) << where << path << " " << Describe(c) << " is on the home bar";
                    EXPECT_FALSE(c.Overlaps(banner))
                        << where << path << " " << Describe(c) << " is under the banner " << Describe(banner);
                }
                controls.clear();
            }
        }
}

// On a full board the HUD's bottom controls stand below the lowest row, whichever side the banner is on (a
// bottom banner lifts them, and the board with them), so that none covers a tile a piece could go to.
TEST(ScreenFitTest, OnAFullBoardTheBottomControlsCoverNoTile) {
    const Shape shapes[] = {
        {1080, 1920, 1920, "android"},      {1080, 2400, 2300, "android"},  {1536, 2048, 2048, "android"},
        {1080, 1920, 1920, "ios"},          {1080, 2400, 2300, "ios"},      {1536, 2048, 2048, "ios"},
        {1170, 2532, 2289, "android", 102}, {1170, 2532, 2289, "ios", 102},
    };
    const char* controls[] = {"UIBoard/achievementsButton", "UIBoard/boxObject", "UIBoard/shopButton"};
    for (const Shape& shape : shapes) {
        const std::string label =
            std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " + shape.platform;
        TestSupport::ConsoleScript script;
        script.Add("ads fill interstitial off").Add(Board(std::vector<int>(40, 1), 8, 35)).Add("run 2");
        for (int i = 0; i < 40; ++i) script.Add("tile " + std::to_string(i), "tile " + std::to_string(i));
        for (const char* c : controls) script.Add(std::string("where ") + c, c);
        const std::vector<std::string>& commands = script.Commands();
        const auto run =
            TestSupport::RunConsole("ostrel-screen-fit-board-test", commands,
                                    {"--screen", std::to_string(shape.width) + "x" + std::to_string(shape.height),
                                     "--safe-area-height", std::to_string(shape.safeHeight), "--safe-area-bottom",
                                     std::to_string(shape.safeBottom), "--platform", shape.platform});
        ASSERT_EQ(run.Process.ExitCode, 0) << label << "\n" << run.Process.Stderr;
        const std::vector<Json>& answers = run.Answers;
        ASSERT_EQ(answers.size(), commands.size()) << label;
        std::vector<std::pair<double, double>> centres;
        for (int i = 0; i < 40; ++i) {
            const Json& tile = script.Answer(answers, "tile " + std::to_string(i));
            ASSERT_EQ(tile.at("shown"), true) << label << ": tile " << i;
            centres.emplace_back(tile.at("x").get<double>(), tile.at("y").get<double>());
        }
        // Neighbouring tiles are one spacing apart; a tile takes most of it.
        double spacing = 1e9;
        for (size_t a = 0; a < centres.size(); ++a)
            for (size_t b = a + 1; b < centres.size(); ++b)
                spacing = std::min(
                    spacing, std::hypot(centres[a].first - centres[b].first, centres[a].second - centres[b].second));
        const double half = spacing * 0.45;
        for (size_t k = 0; k < std::size(controls); ++k) {
            const Json& where = script.Answer(answers, controls[k]);
            ASSERT_EQ(where.at("shown"), true) << label << ": " << controls[k];
            const Box control = BoxOf(where);
            for (size_t i = 0; i < centres.size(); ++i) {
                const Box tile{centres[i].first - half, centres[i].second - half, 2 * half, 2 * half};
                EXPECT_FALSE(control.Overlaps(tile)) << label << ": " << controls[k] << " " << Describe(control)
                                                     << " covers tile " << i << " " << Describe(tile);
            }
        }
    }
}

}  // namespace
