/*
 * Plays scripts on the real executable with a fixed seed and checks the state it reports at
 * labelled points. One script walks through the tutorial, one leaves it early and then imports a
 * record that has an opened box, and one makes the store's review fail. A script runs to its end
 * before the first check, so the answers are looked up by label afterwards. The run commands in
 * between give popups and falling boxes time to settle before the next input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/ConsoleRun.h"
#include "tests/support/ConsoleScript.h"

namespace {

using Json = nlohmann::json;

// Runs the real executable's console on a script and returns one parsed answer per command.
std::vector<Json> RunScript(const std::string& name, const std::vector<std::string>& commands) {
    // The expectations below do not stop the caller, since this function returns a value. Callers
    // therefore assert the size again before they use an answer.
    const auto run = TestSupport::RunConsole(name, commands, {"--seed", "5"});
    EXPECT_EQ(run.Process.ExitCode, 0) << run.Process.Stderr;
    EXPECT_EQ(run.Answers.size(), commands.size()) << run.Process.Stdout;
    return run.Answers;
}

// Looks for a whole element equal to the name; a part of a popup's name does not match.
bool Contains(const Json& list, const char* name) {
    return std::find(list.begin(), list.end(), Json(name)) != list.end();
}

// A new player goes from the intro popup to the end of the tutorial with taps, clicks and one drag only.
TEST(ConsoleTutorialTest, FromIntroToDoneByClicksAndDrags) {
    TestSupport::ConsoleScript script;
    script.Add("state", "intro")
        .Add("run 0.3")                           // its appearance ends
        .Add("click UIInfoPopup/okButton", "ok")  // first box drops on tile 17
        .Add("run 1.2")                           // it lands
        .Add("state", "first box")
        .Add("tap-tile 17")  // opened; the second box drops on tile 18
        .Add("run 1.2")
        .Add("tap-tile 18")  // opened; the hand shows the merge
        .Add("state", "both opened")
        .Add("drag 17 18")  // the first merge discovers level 2
        .Add("run 0.5")
        .Add("state", "merged")
        .Add("click UINewPiece/okButton")  // the box button appears
        .Add("run 0.5")
        .Add("state", "box button")
        .Add("click UIBoard/boxButton")  // the end
        .Add("run 0.5")
        .Add("state", "done")
        .Add("relaunch")  // a finished tutorial is saved at quit
        .Add("state", "relaunched");
    const std::vector<std::string>& commands = script.Commands();
    const std::vector<Json> a = RunScript("ostrel-console-tutorial", commands);
    ASSERT_EQ(a.size(), commands.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i].at("ok"), true) << i << ": " << a[i];

    // The script sees the states 0, 1, 3, 4, 5 and 6. It does not ask for the state between
    // opening the first box and the second, so 2 does not show up.
    auto tutorialState = [](const Json& state) { return state.at("gameData").at("Tutorial").at("State").get<int>(); };
    const Json& intro = script.Answer(a, "intro");
    EXPECT_EQ(tutorialState(intro), 0);
    EXPECT_TRUE(Contains(intro.at("popups"), "UIInfoPopup"));
    EXPECT_EQ(intro.at("hud").at("header"), false) << "the tutorial hides the HUD";

    EXPECT_EQ(script.Answer(a, "ok").at("hit"), "okButton");
    const Json& firstBox = script.Answer(a, "first box");
    EXPECT_EQ(tutorialState(firstBox), 1);
    // Tile 17 reads 101 while its box is still closed and 1 after the tap that opens it.
    EXPECT_EQ(firstBox.at("board").at("tiles")[17], 101);
    EXPECT_TRUE(Contains(firstBox.at("popups"), "UITextBanner"));

    const Json& bothOpened = script.Answer(a, "both opened");
    EXPECT_EQ(tutorialState(bothOpened), 3);
    EXPECT_EQ(bothOpened.at("board").at("tiles")[17], 1);
    EXPECT_EQ(bothOpened.at("board").at("tiles")[18], 1);

    const Json& merged = script.Answer(a, "merged");
    EXPECT_EQ(tutorialState(merged), 4);
    // The merged piece lies where the drag ended, so 17 and 18, both 1 before, leave a 2 on tile
    // 18.
    EXPECT_EQ(merged.at("board").at("tiles")[18], 2);
    EXPECT_TRUE(Contains(merged.at("popups"), "UINewPiece"));

    const Json& boxButton = script.Answer(a, "box button");
    EXPECT_EQ(tutorialState(boxButton), 5);
    EXPECT_EQ(boxButton.at("hud").at("box"), true);
    // The HUD returns in parts: the box button is shown while the header stays hidden until the
    // tutorial is done.
    EXPECT_EQ(boxButton.at("hud").at("header"), false);

    const Json& done = script.Answer(a, "done");
    EXPECT_EQ(tutorialState(done), 6);
    EXPECT_EQ(done.at("hud").at("header"), true) << "every element is back";
    EXPECT_FALSE(Contains(done.at("popups"), "UITextBanner"));

    const Json& relaunched = script.Answer(a, "relaunched");
    EXPECT_EQ(tutorialState(relaunched), 6);
    EXPECT_EQ(relaunched.at("board").at("tiles")[18], 2);
}

TEST(ConsoleTutorialTest, AnUnfinishedTutorialSavesNothingAndAnOpenedBoxFinishesIt) {
    // The record claims the tutorial has not begun, yet one box has been opened. The game must go
    // by the box and come up at state 6. The members left out take a new game's values.
    const Json openedBefore = {{"Tutorial", {{"State", 0}}},
                               {"Progress", {{"OpenedBoxes", {{"Progress", 1}, {"Milestone", 0}, {"Redeemed", 0}}}}}};
    TestSupport::ConsoleScript script;
    script.Add("run 0.3")
        .Add("click UIInfoPopup/okButton")  // DropBox1
        .Add("relaunch")                    // quit: nothing is stored before the tutorial is done
        .Add("export", "export")
        .Add("state", "relaunched")
        .Add("import " + openedBefore.dump())
        .Add("state", "imported");
    const std::vector<std::string>& commands = script.Commands();
    const std::vector<Json> a = RunScript("ostrel-console-tutorial-edges", commands);
    ASSERT_EQ(a.size(), commands.size());
    // Null means that no record was stored at all, so the quit inside relaunch wrote nothing.
    EXPECT_TRUE(script.Answer(a, "export").at("json").is_null());
    const Json& relaunched = script.Answer(a, "relaunched");
    EXPECT_EQ(relaunched.at("gameData").at("Tutorial").at("State"), 0);
    EXPECT_TRUE(Contains(relaunched.at("popups"), "UIInfoPopup")) << "a new game starts with the intro again";

    const Json& imported = script.Answer(a, "imported");
    EXPECT_EQ(imported.at("gameData").at("Tutorial").at("State"), 6);
    EXPECT_FALSE(Contains(imported.at("popups"), "UIInfoPopup"));
    EXPECT_EQ(imported.at("hud").at("header"), true);
}

}  // namespace

namespace {

// Level 13 asks for a rating; with the store's review failing, the store page opens instead.
TEST(ConsoleReviewTest, AFailingReviewFallsBackToTheStorePage) {
    // The highest piece is one short of the level that asks for a rating, so merging the two 12s
    // makes the 13 that sets it off.
    Json state = {{"Tutorial", {{"State", 6}}}, {"HighestPieceDiscovered", 12}, {"Progress", {{"Level", 3}}}};
    std::vector<int> tiles(40, 0);
    tiles[16] = 12;
    tiles[17] = 12;
    state["Board"]["Tiles"] = tiles;
    TestSupport::ConsoleScript script;
    // The review is told to fail before the merge, well ahead of the popup that will ask for it.
    // The new piece popup has to be closed first, as the rating popup is looked for only after
    // that.
    script.Add("import " + state.dump()).Add("review fail").Add("drag 16 17").Add("run 0.5");
    script.Add("click UINewPiece/okButton").Add("run 0.5").Add("state", "asked");
    script.Add("click UIRateUsPopup/okButton").Add("run 0.5").Add("state", "rated");
    const std::vector<std::string>& commands = script.Commands();
    const auto run = TestSupport::RunConsole("ostrel-console-review", commands, {"--seed", "5"});
    const auto& result = run.Process;
    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    const std::vector<Json>& a = run.Answers;
    ASSERT_EQ(a.size(), commands.size());
    EXPECT_TRUE(Contains(script.Answer(a, "asked").at("popups"), "UIRateUsPopup"));
    EXPECT_FALSE(Contains(script.Answer(a, "rated").at("popups"), "UIRateUsPopup"));
    // Standard output is kept for the answers, so the opened store address is looked for in the
    // log on standard error.
    EXPECT_NE(result.Stderr.find("market://details?id="), std::string::npos) << result.Stderr;
}

}  // namespace
