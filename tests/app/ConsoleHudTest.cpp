/*
 * Clicks, reads and presses keys in the running game's HUD and compares the answers with the state
 * that results. Each test writes its whole script first, runs it as one batch in a new process and
 * only then looks at the answers by label, so no command can depend on an earlier answer. The
 * scripts start from an imported save, which puts the game past the tutorial with the coins or
 * pieces the HUD needs. AskAt records failures but cannot end a test, so its callers check
 * HasFailure before they read.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "tests/support/ConsoleRun.h"
#include "tests/support/ConsoleScript.h"

namespace {

using Json = nlohmann::json;

// The HUD driven as a finger would, through the real executable's console.
TEST(ConsoleHudTest, ClicksOnTheBoxButtonDropABoxAndTextsReadBack) {
    // 1500 coins make the money text use a suffix, so reading it back as "1.5k" also covers the
    // formatting.
    const Json state = {{"Tutorial", {{"State", 6}}}, {"Economy", {{"Coins", 1500.0}}}};
    TestSupport::ConsoleScript script;
    script.Add("import " + state.dump()).Add("text UIBoard/moneyText", "money").Add("state", "before");
    script.Add("click UIBoard/boxButton", "first click");
    // Starts at 1 because the labelled click above is already the first of the ten.
    for (int i = 1; i < 10; ++i) script.Add("click UIBoard/boxButton");
    script.Add("state", "after")
        .Add("click UIBoard/nothingHere", "missing")
        .Add("text UIBoard/boxObject/boxBackground", "image");
    const std::vector<std::string>& commands = script.Commands();

    const auto run = TestSupport::RunConsole("ostrel-console-hud-test", commands, {"--seed", "3"});
    ASSERT_EQ(run.Process.ExitCode, 0) << run.Process.Stderr;
    const std::vector<Json>& answers = run.Answers;
    // Stops here if an answer is missing, since labels are resolved by the position of their
    // command.
    ASSERT_EQ(answers.size(), commands.size());

    EXPECT_EQ(script.Answer(answers, "money").at("text"), "1.5k");
    const Json& before = script.Answer(answers, "before");
    EXPECT_EQ(before.at("hud").at("box"), true);
    EXPECT_EQ(before.at("hud").at("header"), true);
    EXPECT_EQ(before.at("hud").at("shopButton"), false) << "nothing discovered yet";

    const Json& firstClick = script.Answer(answers, "first click");
    EXPECT_EQ(firstClick.at("ok"), true);
    EXPECT_EQ(firstClick.at("hit"), "boxButton");

    const Json& after = script.Answer(answers, "after");
    const Json& tiles = after.at("board").at("tiles");
    EXPECT_EQ(std::count(tiles.begin(), tiles.end(), Json(101)), 1) << "ten presses drop one normal box: " << tiles;
    // This counts presses, not boxes: it reaches 10 although only one box fell.
    EXPECT_EQ(after.at("gameData").at("Progress").at("BoxTapped").at("Progress"), 10);
    // The fill starts over once the box drops. A small remainder is allowed because frames still
    // run after the last press.
    EXPECT_LT(after.at("hud").at("boxFill").get<double>(), 0.05);

    const Json& missing = script.Answer(answers, "missing");
    EXPECT_EQ(missing.at("ok"), false);
    EXPECT_NE(missing.at("error").get<std::string>().find("no active object"), std::string::npos);
    EXPECT_EQ(script.Answer(answers, "image").at("ok"), false) << "an image has no text";
}

// Runs the console at a screen size and returns one answer per command.
std::vector<Json> AskAt(const std::string& screen, const std::vector<std::string>& commands) {
    const auto run =
        TestSupport::RunConsole("ostrel-console-where-test", commands, {"--seed", "3", "--screen", screen});
    // ASSERT macros return without a value and so cannot be used in a function that returns one.
    // The failure is only recorded, and resize() below pads the answers with nulls so that each
    // command still has a place.
    EXPECT_EQ(run.Process.ExitCode, 0) << run.Process.Stderr;
    std::vector<Json> answers = run.Answers;
    EXPECT_EQ(answers.size(), commands.size()) << run.Process.Stderr;
    answers.resize(commands.size());
    return answers;
}

// `where` reads a widget's rectangle in top-left screen pixels without running a frame or touching it.
TEST(ConsoleHudTest, WhereGivesTheWidgetsScreenRectangleAndWhetherItIsShown) {
    // The two labelled steps enclose the query for the rectangle. Each step runs one frame, so
    // their frame numbers differ by exactly 1 unless the query ran a frame too.
    const Json state = {{"Tutorial", {{"State", 6}}}, {"Economy", {{"Coins", 1500.0}}}};
    TestSupport::ConsoleScript script;
    script.Add("import " + state.dump()).Add("step", "step before").Add("where UIBoard/boxButton", "box");
    script.Add("step", "step after").Add("click UIBoard/boxButton", "click").Add("where UIShop", "shop");
    script.Add("where UIBoard/nothingHere", "missing").Add("where", "no path");
    const std::vector<Json> full = AskAt("1080x1920", script.Commands());
    // The same script on a screen half as wide and half as high, to show that the rectangle is
    // given in real screen pixels.
    const std::vector<Json> half = AskAt("540x960", script.Commands());
    if (HasFailure()) return;

    const Json& box = script.Answer(full, "box");
    ASSERT_EQ(box.at("ok"), true) << box;
    EXPECT_EQ(box.at("shown"), true);
    const double x = box.at("x"), y = box.at("y"), w = box.at("w"), h = box.at("h");
    EXPECT_GT(w, 50);
    EXPECT_GT(h, 50);
    EXPECT_GE(x, 0);
    EXPECT_LE(x + w, 1080);
    EXPECT_GE(y, 0);
    EXPECT_LE(y + h, 1920);
    EXPECT_GT(y, 960) << "the box button sits in the lower half";
    EXPECT_EQ(script.Answer(full, "step after").at("frame").get<int>(),
              script.Answer(full, "step before").at("frame").get<int>() + 1)
        << "where runs no frame";
    // The click lands on the rectangle's centre.
    const Json& click = script.Answer(full, "click");
    // Half a pixel of tolerance, as the centre of a rectangle need not fall on a whole pixel.
    EXPECT_NEAR(click.at("x").get<double>(), x + w / 2, 0.5);
    EXPECT_NEAR(click.at("y").get<double>(), y + h / 2, 0.5);
    EXPECT_EQ(click.at("hit"), "boxButton");

    const Json& small = script.Answer(half, "box");
    // Position and size both have to halve: an edge at x = 300 on the full screen belongs at 150
    // here, give or take half a pixel.
    for (const char* key : {"x", "y", "w", "h"})
        EXPECT_NEAR(small.at(key).get<double>(), box.at(key).get<double>() / 2, 0.5) << key;

    EXPECT_EQ(script.Answer(full, "shop").at("ok"), true) << "a hidden screen answers too";
    // Being found and being shown are separate: a hidden screen answers ok with shown false,
    // whereas an unknown path is an error.
    EXPECT_EQ(script.Answer(full, "shop").at("shown"), false);
    EXPECT_EQ(script.Answer(full, "missing").at("ok"), false);
    EXPECT_EQ(script.Answer(full, "no path").at("ok"), false) << "where needs a path";
}

// Escape (and the phone's back key, the same key) closes the topmost popup as its close button would: the game
// ends up as after a click on that button (the shop's close may bring an interstitial); on the board it does nothing.
TEST(ConsoleHudTest, EscapeAndBackCloseTheTopmostPopupAsItsCloseButtonWould) {
    // With nothing discovered the shop button is hidden, so the shop case needs a discovered piece
    // in the save.
    const Json state = {{"Tutorial", {{"State", 6}}}, {"HighestPieceDiscovered", 8}, {"Economy", {{"Coins", 1500.0}}}};
    struct Case {
        // Commands that bring the popup up, sent in this order. The credits need two clicks with a
        // pause between them, as their button is inside the settings.
        std::vector<std::string> open;
        std::string key;
        std::string closeButton;
        // Asked for by name with "active" because the list of popups is not enough: when the
        // credits panel closes, the settings popup around it stays open.
        std::string closes;  // what the key must hide
    };
    const Case cases[] = {
        {{"click UIBoard/settingsButton"}, "escape", "UISettings/closeButton", "UISettings"},
        {{"click UIBoard/shopButton"}, "back", "UIShop/closeButton", "UIShop"},
        {{"click UIBoard/achievementsButton"}, "escape", "UIAchievements/closeButton", "UIAchievements"},
        {{"click UIBoard/doubleProductionButton"}, "back", "UIDoubleProduction/closeButton", "UIDoubleProduction"},
        // The credits close first, the settings stay.
        {{"click UIBoard/settingsButton", "run 0.5", "click UISettings/creditsButton"},
         "escape",
         "UISettings/closeCreditsButton",
         "UISettings/creditsPanel"},
    };
    // Plays one case in a new game and returns the open popups, the ad being shown and whether the
    // target is still active. The action is a parameter, so key, click and no action at all go
    // through identical steps.
    auto popupsAfter = [&](const Case& c, const std::string& action) {
        // No interstitial between the screens: it would take the key (and the touch) itself.
        TestSupport::ConsoleScript script;
        script.Add("ads fill interstitial off").Add("import " + state.dump()).Add("run 1");
        for (const std::string& open : c.open) script.Add(open);
        // Half a second passes before and after the action, so that the popup has time to open and
        // to close before the state is read.
        script.Add("run 0.5").Add("state", "opened").Add(action).Add("run 0.5").Add("active " + c.closes, "active");
        script.Add("state", "after");
        const std::vector<Json> answers = AskAt("1080x1920", script.Commands());
        // Every command has to succeed, or a mistyped button path would leave the popup open and
        // look like a key that does nothing.
        for (const Json& answer : answers) EXPECT_EQ(answer.value("ok", false), true) << action << ": " << answer;
        // Nulls of the same tuple type, since all returns of the lambda must agree. The caller
        // stops at HasFailure before using them.
        if (HasFailure()) return std::tuple{Json(), Json(), Json()};
        EXPECT_FALSE(script.Answer(answers, "opened").at("popups").empty()) << c.open.back() << " opens a popup";
        const Json& after = script.Answer(answers, "after");
        return std::tuple{after.at("popups"), after.at("ads").at("showing"),
                          script.Answer(answers, "active").at("active")};
    };
    for (const Case& c : cases) {
        const auto byKey = popupsAfter(c, "key " + c.key);
        const auto byClick = popupsAfter(c, "click " + c.closeButton);
        if (HasFailure()) return;
        // Compares all three parts at once, so an ad that follows only one of the two ways of
        // closing would show up as well.
        EXPECT_EQ(byKey, byClick) << c.open.back();
        EXPECT_EQ(std::get<2>(byKey), false) << c.closes << " closed";
        // The control: with a plain frame in place of the key the target must stay, which rules
        // out that it closes by itself.
        EXPECT_EQ(std::get<2>(popupsAfter(c, "step")), true) << c.closes << " stays without the key";
    }

    TestSupport::ConsoleScript onBoard;
    onBoard.Add("import " + state.dump()).Add("run 1").Add("state", "before").Add("key escape", "escape");
    onBoard.Add("key back").Add("run 0.5").Add("state", "after");
    const std::vector<Json> board = AskAt("1080x1920", onBoard.Commands());
    if (HasFailure()) return;
    // Compared as text so that an extra field would fail too; the key is accepted but reports no
    // effect.
    EXPECT_EQ(onBoard.Answer(board, "escape").dump(), R"({"ok":true})");
    EXPECT_EQ(onBoard.Answer(board, "after").at("popups"), Json::array());
    EXPECT_EQ(onBoard.Answer(board, "after").at("board"), onBoard.Answer(board, "before").at("board"))
        << "nothing on the board";
}

TEST(ConsoleHudTest, KeysMuteAndShowTheDebugLogAndUnknownKeysAreRefused) {
    const Json state = {{"Tutorial", {{"State", 6}}}};
    TestSupport::ConsoleScript script;
    // The first press of m turns sound and music off, and the later capital M turns sound on
    // again. So the key is a toggle, and its case does not matter.
    script.Add("import " + state.dump())
        .Add("key m")
        .Add("state", "muted")
        .Add("key f3")
        .Add("active UIDebug", "debug log");
    script.Add("key M").Add("state", "unmuted").Add("key q", "unknown key").Add("key", "no key");
    const std::vector<Json> answers = AskAt("1080x1920", script.Commands());
    if (HasFailure()) return;
    const Json& muted = script.Answer(answers, "muted");
    EXPECT_EQ(muted.at("gameData").at("Settings").at("Sound"), false);
    EXPECT_EQ(muted.at("gameData").at("Settings").at("Music"), false);
    EXPECT_EQ(script.Answer(answers, "debug log").at("active"), true) << "F3 shows the debug log";
    EXPECT_EQ(script.Answer(answers, "unmuted").at("gameData").at("Settings").at("Sound"), true);
    // An unknown key and a missing one are both refused, so a typing error in a script does not
    // pass as a key press without effect.
    EXPECT_EQ(script.Answer(answers, "unknown key").at("ok"), false);
    EXPECT_EQ(script.Answer(answers, "no key").at("ok"), false);
}

}  // namespace
