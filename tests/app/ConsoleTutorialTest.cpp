#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/ConsoleRun.h"

namespace {

using Json = nlohmann::json;

// Runs the real executable's console on a script and returns one parsed answer per command.
std::vector<Json> RunScript(const std::string& name, const std::vector<std::string>& commands) {
    const auto run = TestSupport::RunConsole(name, commands, {"--seed", "5"});
    EXPECT_EQ(run.Process.ExitCode, 0) << run.Process.Stderr;
    EXPECT_EQ(run.Answers.size(), commands.size()) << run.Process.Stdout;
    return run.Answers;
}

bool Contains(const Json& list, const char* name) { return std::find(list.begin(), list.end(), Json(name)) != list.end(); }

// A new player goes from the intro popup to the end of the tutorial with taps, clicks and one drag only.
TEST(ConsoleTutorialTest, FromIntroToDoneByClicksAndDrags) {
    const std::vector<std::string> commands = {
        "state",                          // 0: the intro popup
        "run 0.3",                        //    its appearance ends
        "click UIInfoPopup/okButton",     // 2: first box drops on tile 17
        "run 1.2",                        //    it lands
        "state",                          // 4
        "tap-tile 17",                    // 5: opened; the second box drops on tile 18
        "run 1.2",
        "tap-tile 18",                    // 7: opened; the hand shows the merge
        "state",                          // 8
        "drag 17 18",                     // 9: the first merge discovers level 2
        "run 0.5",
        "state",                          // 11
        "click UINewPiece/okButton",      // 12: the box button appears
        "run 0.5",
        "state",                          // 14
        "click UIBoard/boxButton",        // 15: the end
        "run 0.5",
        "state",                          // 17
        "relaunch",                       // 18: a finished tutorial is saved at quit
        "state",                          // 19
    };
    const std::vector<Json> a = RunScript("ostrel-console-tutorial", commands);
    ASSERT_EQ(a.size(), commands.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i].at("ok"), true) << i << ": " << a[i];

    auto tutorialState = [](const Json& state) { return state.at("gameData").at("Tutorial").at("State").get<int>(); };
    EXPECT_EQ(tutorialState(a[0]), 0);
    EXPECT_TRUE(Contains(a[0].at("popups"), "UIInfoPopup"));
    EXPECT_EQ(a[0].at("hud").at("header"), false) << "the tutorial hides the HUD";

    EXPECT_EQ(a[2].at("hit"), "okButton");
    EXPECT_EQ(tutorialState(a[4]), 1);
    EXPECT_EQ(a[4].at("board").at("tiles")[17], 101);
    EXPECT_TRUE(Contains(a[4].at("popups"), "UITextBanner"));

    EXPECT_EQ(tutorialState(a[8]), 3);
    EXPECT_EQ(a[8].at("board").at("tiles")[17], 1);
    EXPECT_EQ(a[8].at("board").at("tiles")[18], 1);

    EXPECT_EQ(tutorialState(a[11]), 4);
    EXPECT_EQ(a[11].at("board").at("tiles")[18], 2);
    EXPECT_TRUE(Contains(a[11].at("popups"), "UINewPiece"));

    EXPECT_EQ(tutorialState(a[14]), 5);
    EXPECT_EQ(a[14].at("hud").at("box"), true);
    EXPECT_EQ(a[14].at("hud").at("header"), false);

    EXPECT_EQ(tutorialState(a[17]), 6);
    EXPECT_EQ(a[17].at("hud").at("header"), true) << "every element is back";
    EXPECT_FALSE(Contains(a[17].at("popups"), "UITextBanner"));

    EXPECT_EQ(tutorialState(a[19]), 6);
    EXPECT_EQ(a[19].at("board").at("tiles")[18], 2);
}

TEST(ConsoleTutorialTest, AnUnfinishedTutorialSavesNothingAndAnOpenedBoxFinishesIt) {
    const Json openedBefore = {{"Tutorial", {{"State", 0}}},
                               {"Progress", {{"OpenedBoxes", {{"Progress", 1}, {"Milestone", 0}, {"Redeemed", 0}}}}}};
    const std::vector<std::string> commands = {
        "run 0.3",
        "click UIInfoPopup/okButton",  // DropBox1
        "relaunch",                    // quit: nothing is stored before the tutorial is done
        "export",                      // 3
        "state",                       // 4
        "import " + openedBefore.dump(),
        "state",                       // 6
    };
    const std::vector<Json> a = RunScript("ostrel-console-tutorial-edges", commands);
    ASSERT_EQ(a.size(), commands.size());
    EXPECT_TRUE(a[3].at("json").is_null());
    EXPECT_EQ(a[4].at("gameData").at("Tutorial").at("State"), 0);
    EXPECT_TRUE(Contains(a[4].at("popups"), "UIInfoPopup")) << "a new game starts with the intro again";

    EXPECT_EQ(a[6].at("gameData").at("Tutorial").at("State"), 6);
    EXPECT_FALSE(Contains(a[6].at("popups"), "UIInfoPopup"));
    EXPECT_EQ(a[6].at("hud").at("header"), true);
}

}  // namespace

namespace {

// Level 13 asks for a rating; with the store's review failing, the store page opens instead.
TEST(ConsoleReviewTest, AFailingReviewFallsBackToTheStorePage) {
    Json state = {{"Tutorial", {{"State", 6}}}, {"HighestPieceDiscovered", 12}, {"Progress", {{"Level", 3}}}};
    std::vector<int> tiles(40, 0);
    tiles[16] = 12;
    tiles[17] = 12;
    state["Board"]["Tiles"] = tiles;
    const std::vector<std::string> commands = {
        "import " + state.dump(), "review fail", "drag 16 17", "run 0.5", "click UINewPiece/okButton", "run 0.5",
        "state", "click UIRateUsPopup/okButton", "run 0.5", "state",
    };
    const auto run = TestSupport::RunConsole("ostrel-console-review", commands, {"--seed", "5"});
    const auto& result = run.Process;
    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    const std::vector<Json>& a = run.Answers;
    ASSERT_EQ(a.size(), commands.size());
    EXPECT_TRUE(Contains(a[6].at("popups"), "UIRateUsPopup"));
    EXPECT_FALSE(Contains(a[9].at("popups"), "UIRateUsPopup"));
    EXPECT_NE(result.Stderr.find("market://details?id="), std::string::npos) << result.Stderr;
}

}  // namespace
