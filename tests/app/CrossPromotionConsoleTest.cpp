#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/LocalHttpServer.h"
#include "tests/support/ConsoleRun.h"

namespace {

using Json = nlohmann::json;

std::vector<Json> RunConsole(const std::string& name, const std::vector<std::string>& commands,
                             const std::vector<std::string>& extraArgs) {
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
    server.Serve("/config.json",
                 R"({"crossPromo":{"gameName":"Star Bakery","imageURL":")" + server.URL("/promo.png") +
                     R"(","gameID":"com.ostrel.starbakery"},"unrelated":true})",
                 "application/json");
    const auto a = RunConsole("ostrel-crosspromo-console",
                              {
                                  "import {\"Tutorial\":{\"State\":6}}",  // 0
                                  "downloads wait 10",                   // 1
                                  "state",                               // 2
                                  "click UIBoard/settingsButton",        // 3
                                  "run 0.5",                             // 4
                                  "text CrossPromotionWidget/nameText",  // 5
                                  "click CrossPromotionWidget/button",   // 6
                                  "urls",                                // 7
                                  "downloads",                           // 8
                              },
                              {"--remote-config", server.URL("/config.json")});
    ASSERT_EQ(a.size(), 9u);
    EXPECT_EQ(a[1].at("inFlight"), 0);
    const Json expected = {{"gameName", "Star Bakery"},
                           {"imageURL", server.URL("/promo.png")},
                           {"gameID", "com.ostrel.starbakery"},
                           {"URL", "market://details?id=com.ostrel.starbakery"},
                           {"picture", true},
                           {"origin", "remote"}};
    EXPECT_EQ(a[2].at("crossPromo"), expected);
    EXPECT_EQ(a[5].at("text"), "STAR BAKERY");
    EXPECT_EQ(a[6].at("hit"), "button");
    EXPECT_EQ(a[7].at("urls"), Json::array({"market://details?id=com.ostrel.starbakery"}));
    EXPECT_EQ(a[8].at("inFlight"), 0);
}

// A plain start calls nobody: the default record's picture ships with the game.
TEST(CrossPromotionConsoleTest, WithoutAnAddressTheDefaultRecordStandsWithItsShippedPictureAndNothingIsDownloaded) {
    const auto a = RunConsole("ostrel-crosspromo-default", {"run 2", "state", "downloads"}, {});
    ASSERT_EQ(a.size(), 3u);
    const Json& promo = a[1].at("crossPromo");
    EXPECT_EQ(promo.at("origin"), "default");
    EXPECT_EQ(promo.at("picture"), true);
    EXPECT_EQ(a[2].at("requested"), 0) << "no download at a plain start";
    EXPECT_EQ(promo.at("URL"), "market://details?id=" + promo.at("gameID").get<std::string>());
    EXPECT_EQ(promo.at("gameID").get<std::string>().rfind("com.ostrel.", 0), 0u);
}

// The Android provider counts the player as signed in without asking the platform; the console says what the game sees.
TEST(CrossPromotionConsoleTest, OnAndroidThePlayerCountsAsSignedIn) {
    const auto a = RunConsole("ostrel-services-android", {"services"}, {"--platform", "android", "--scene", "TestGameServices"});
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].at("services").at("provider"), "android");
    EXPECT_EQ(a[0].at("services").at("signedIn"), true);
    EXPECT_EQ(a[0].at("services").at("platformSignedIn"), false);
}

TEST(CrossPromotionConsoleTest, TheGameServicesSandboxIsScriptedFromTheConsole) {
    const auto a = RunConsole("ostrel-services-console",
                              {
                                  "services",                                         // 0
                                  "services signin fail",                             // 1
                                  "click PanelTestGameServices/Authenticate",         // 2
                                  "run 0.2",                                          // 3
                                  "services",                                         // 4
                                  "services signin ok",                               // 5
                                  "click PanelTestGameServices/Authenticate",         // 6
                                  "run 0.2",                                          // 7
                                  "click PanelTestGameServices/ShowAchievementsUI",   // 8
                                  "click PanelTestGameServices/ShowLeaderboardUI",    // 9: the view is up and takes it
                                  "services",                                         // 10
                                  "services close",                                   // 11
                                  "services close",                                   // 12
                                  "services signin maybe",                            // 13
                                  "click PanelTestGameServices/ShowLeaderboardUI",    // 14
                                  "click [SocialView]/page/closeButton",              // 15: its own button closes it
                                  "services",                                         // 16
                              },
                              {"--platform", "ios", "--scene", "TestGameServices"});
    ASSERT_EQ(a.size(), 17u);
    EXPECT_EQ(a[0].at("services").at("signedIn"), false);
    EXPECT_EQ(a[4].at("services").at("provider"), "ios");
    EXPECT_EQ(a[4].at("services").at("signedIn"), false);
    EXPECT_EQ(a[10].at("services").at("signedIn"), true);
    EXPECT_EQ(a[9].at("hit"), "page") << "no touch reaches the scene under a view";
    EXPECT_EQ(a[10].at("services").at("view"), "achievements");
    EXPECT_EQ(a[10].at("services").at("views"), Json::array({"achievements"}));
    EXPECT_EQ(a[11].at("ok"), true);
    EXPECT_EQ(a[12].at("ok"), false);
    EXPECT_EQ(a[13].at("ok"), false);
    EXPECT_EQ(a[15].at("hit"), "closeButton");
    EXPECT_EQ(a[16].at("services").at("view"), "");
    EXPECT_EQ(a[16].at("services").at("views"), Json::array({"achievements", "leaderboards"}));
}

}  // namespace
