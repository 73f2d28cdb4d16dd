#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/ScratchDir.h"
#include "tests/support/Process.h"

namespace {

using Json = nlohmann::json;

// The HUD driven as a finger would, through the real executable's console.
TEST(ConsoleHudTest, ClicksOnTheBoxButtonDropABoxAndTextsReadBack) {
    const std::filesystem::path dir = TestSupport::ScratchDir("ostrel-console-hud-test");
    const Json state = {{"Tutorial", {{"State", 6}}}, {"Economy", {{"Coins", 1500.0}}}};
    std::vector<std::string> commands = {"import " + state.dump(), "text UIBoard/moneyText", "state"};
    for (int i = 0; i < 10; ++i) commands.push_back("click UIBoard/boxButton");
    commands.push_back("state");
    commands.push_back("click UIBoard/nothingHere");
    commands.push_back("text UIBoard/boxObject/boxBackground");
    std::string script;
    for (const auto& c : commands) script += c + "\n";

    const auto result = TestSupport::RunProcess(
        TestSupport::GameBinary(), {"--headless", "--console", "--data-dir", dir.string(), "--seed", "3"}, script);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
    std::istringstream lines(result.Stdout);
    std::vector<Json> answers;
    for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line));
    ASSERT_EQ(answers.size(), commands.size());

    EXPECT_EQ(answers[1].at("text"), "1.5k");
    const Json& before = answers[2];
    EXPECT_EQ(before.at("hud").at("box"), true);
    EXPECT_EQ(before.at("hud").at("header"), true);
    EXPECT_EQ(before.at("hud").at("shopButton"), false) << "nothing discovered yet";

    const Json& firstClick = answers[3];
    EXPECT_EQ(firstClick.at("ok"), true);
    EXPECT_EQ(firstClick.at("hit"), "boxButton");

    const Json& after = answers[13];
    const Json& tiles = after.at("board").at("tiles");
    EXPECT_EQ(std::count(tiles.begin(), tiles.end(), Json(101)), 1) << "ten presses drop one normal box: " << tiles;
    EXPECT_EQ(after.at("gameData").at("Progress").at("BoxTapped").at("Progress"), 10);
    EXPECT_LT(after.at("hud").at("boxFill").get<double>(), 0.05);

    EXPECT_EQ(answers[14].at("ok"), false);
    EXPECT_NE(answers[14].at("error").get<std::string>().find("no active object"), std::string::npos);
    EXPECT_EQ(answers[15].at("ok"), false) << "an image has no text";
}

}  // namespace
