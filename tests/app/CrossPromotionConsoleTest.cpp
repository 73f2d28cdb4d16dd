/*
 * Checks what the real executable's console reports on cross promotion and on game services under
 * different arguments. The first test serves a config and a picture from a local server and
 * follows them into the state, the settings card and the opened address, and the second starts
 * with no config address. The other two load a services scene, once as Android and once as iOS,
 * where the script decides how a sign-in ends and opens and closes the platform's views.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ConsoleRun.h"
#include "tests/support/ConsoleScript.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using Json = nlohmann::json;

// The seed comes first and the test's own arguments after it. Callers assert the number of answers
// again, as the expectations here do not stop them.
std::vector<Json> RunConsole(const std::string& name, const TestSupport::ConsoleScript& script,
                             const std::vector<std::string>& extraArgs) {
    const std::vector<std::string>& commands = script.Commands();
    std::vector<std::string> args = {"--seed", "3"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const auto run = TestSupport::RunConsole(name, commands, args);
    EXPECT_EQ(run.Process.ExitCode, 0) << run.Process.Stderr;
    EXPECT_EQ(run.Answers.size(), commands.size()) << run.Process.Stderr;
    return run.Answers;
}

TEST(CrossPromotionConsoleTest, StateShowsTheRemoteRecordItsPictureAndTheSettingsCardOpensItsStorePage) {
    TestSupport::LocalHttpServer server;
    server.Serve("/promo.png", TestSupport::EncodePng(90, 54, 0xE08020FFu), "image/png");
    // The raw string is split so that the picture's address, known only once the server runs, can
    // be put in. The unrelated member shows that a config may carry more than the game reads.
    server.Serve("/config.json",
                 R"({"crossPromo":{"gameName":"Star Bakery","imageURL":")" + server.URL("/promo.png") +
                     R"(","gameID":"com.ostrel.starbakery"},"unrelated":true})",
                 "application/json");
    TestSupport::ConsoleScript script;
    // Importing a finished tutorial comes first, because an unfinished one hides parts of the HUD
    // and the settings button is needed. The wait must come before state, which otherwise might be
    // read while the picture is still on its way.
    script.Add("import {\"Tutorial\":{\"State\":6}}")
        .Add("downloads wait 10", "wait")
        .Add("state", "state")
        .Add("click UIBoard/settingsButton")
        .Add("run 0.5")
        .Add("text CrossPromotionWidget/nameText", "name")
        .Add("click CrossPromotionWidget/button", "click")
        .Add("urls", "urls")
        .Add("downloads", "downloads");
    const auto a = RunConsole("ostrel-crosspromo-console", script, {"--remote-config", server.URL("/config.json")});
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(script.Answer(a, "wait").at("inFlight"), 0);
    // The config gives no URL; the game builds it from gameID, so com.ostrel.starbakery ends up
    // after the id= of the store address.
    const Json expected = {{"gameName", "Star Bakery"},
                           {"imageURL", server.URL("/promo.png")},
                           {"gameID", "com.ostrel.starbakery"},
                           {"URL", "market://details?id=com.ostrel.starbakery"},
                           {"picture", true},
                           {"origin", "remote"}};
    EXPECT_EQ(script.Answer(a, "state").at("crossPromo"), expected);
    // The card shows the name in capitals, while the record in state keeps its spelling.
    EXPECT_EQ(script.Answer(a, "name").at("text"), "STAR BAKERY");
    EXPECT_EQ(script.Answer(a, "click").at("hit"), "button");
    // The whole list is compared, so one click must open the page exactly once.
    EXPECT_EQ(script.Answer(a, "urls").at("urls"), Json::array({"market://details?id=com.ostrel.starbakery"}));
    EXPECT_EQ(script.Answer(a, "downloads").at("inFlight"), 0);
}

// A plain start calls nobody: the default record's picture ships with the game.
TEST(CrossPromotionConsoleTest, WithoutAnAddressTheDefaultRecordStandsWithItsShippedPictureAndNothingIsDownloaded) {
    TestSupport::ConsoleScript script;
    // Two seconds of frames give a download the chance to start, without which a count of 0 would
    // prove little.
    script.Add("run 2").Add("state", "state").Add("downloads", "downloads");
    const auto a = RunConsole("ostrel-crosspromo-default", script, {});
    ASSERT_EQ(a.size(), 3u);
    const Json& promo = script.Answer(a, "state").at("crossPromo");
    EXPECT_EQ(promo.at("origin"), "default");
    EXPECT_EQ(promo.at("picture"), true);
    EXPECT_EQ(script.Answer(a, "downloads").at("requested"), 0) << "no download at a plain start";
    EXPECT_EQ(promo.at("URL"), "market://details?id=" + promo.at("gameID").get<std::string>());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(promo.at("gameID").get<std::string>().rfind("com.ostrel.", 0), 0u);
}

// The Android provider counts the player as signed in without asking the platform; the console says what the game sees.
TEST(CrossPromotionConsoleTest, OnAndroidThePlayerCountsAsSignedIn) {
    TestSupport::ConsoleScript script;
    // No sign-in is asked for, so signedIn being true comes from the provider alone, while
    // platformSignedIn stays false.
    script.Add("services", "services");
    const auto a =
        RunConsole("ostrel-services-android", script, {"--platform", "android", "--scene", "TestGameServices"});
    ASSERT_EQ(a.size(), 1u);
    const Json& services = script.Answer(a, "services").at("services");
    EXPECT_EQ(services.at("provider"), "android");
    EXPECT_EQ(services.at("signedIn"), true);
    EXPECT_EQ(services.at("platformSignedIn"), false);
}

TEST(CrossPromotionConsoleTest, TheGameServicesSandboxIsScriptedFromTheConsole) {
    // Each signin setting is made before the click that depends on it, and the short run lets the
    // result arrive. The first attempt is refused and the second, on the same button, goes
    // through.
    TestSupport::ConsoleScript script;
    script.Add("services", "start")
        .Add("services signin fail")
        .Add("click PanelTestGameServices/Authenticate")
        .Add("run 0.2")
        .Add("services", "refused")
        .Add("services signin ok")
        .Add("click PanelTestGameServices/Authenticate")
        .Add("run 0.2")
        .Add("click PanelTestGameServices/ShowAchievementsUI")
        .Add("click PanelTestGameServices/ShowLeaderboardUI", "under the view")  // the view is up and takes it
        .Add("services", "viewing")
        .Add("services close", "close")
        .Add("services close", "close again")
        .Add("services signin maybe", "maybe")
        .Add("click PanelTestGameServices/ShowLeaderboardUI")
        .Add("click [SocialView]/page/closeButton", "close button")  // its own button closes it
        .Add("services", "closed");
    const auto a = RunConsole("ostrel-services-console", script, {"--platform", "ios", "--scene", "TestGameServices"});
    ASSERT_EQ(a.size(), 17u);
    EXPECT_EQ(script.Answer(a, "start").at("services").at("signedIn"), false);
    EXPECT_EQ(script.Answer(a, "refused").at("services").at("provider"), "ios");
    EXPECT_EQ(script.Answer(a, "refused").at("services").at("signedIn"), false);
    const Json& viewing = script.Answer(a, "viewing").at("services");
    EXPECT_EQ(viewing.at("signedIn"), true);
    EXPECT_EQ(script.Answer(a, "under the view").at("hit"), "page") << "no touch reaches the scene under a view";
    EXPECT_EQ(viewing.at("view"), "achievements");
    // The view below was clicked through to nothing: had the leaderboard button been reached,
    // leaderboards would be listed here too.
    EXPECT_EQ(viewing.at("views"), Json::array({"achievements"}));
    EXPECT_EQ(script.Answer(a, "close").at("ok"), true);
    // The first close took the view down, so the second has nothing to close and is refused.
    EXPECT_EQ(script.Answer(a, "close again").at("ok"), false);
    // Only ok and fail are used as sign-in results elsewhere in the script; another word is
    // refused and the earlier ok stays in force, as the leaderboard still opens afterwards.
    EXPECT_EQ(script.Answer(a, "maybe").at("ok"), false);
    EXPECT_EQ(script.Answer(a, "close button").at("hit"), "closeButton");
    const Json& closed = script.Answer(a, "closed").at("services");
    EXPECT_EQ(closed.at("view"), "");
    // The list is a history of opened views in order, and closing one does not take it out.
    EXPECT_EQ(closed.at("views"), Json::array({"achievements", "leaderboards"}));
}

}  // namespace
