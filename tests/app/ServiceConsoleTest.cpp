#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "sdk/NativeDialog/NativeDialog.h"
#include "tests/support/ConsoleRun.h"
#include "tests/support/ConsoleScript.h"

namespace {

using Json = nlohmann::json;

// Runs the real executable's console over the commands and returns one answer per command.
std::vector<Json> RunConsole(const std::vector<std::string>& commands, std::vector<std::string> extraArgs = {},
                             std::string* stderrText = nullptr) {
    std::vector<std::string> args = {"--seed", "5"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const auto run = TestSupport::RunConsole("ostrel-service-console-test", commands, args);
    EXPECT_EQ(run.Process.ExitCode, 0) << run.Process.Stderr;
    if (stderrText) *stderrText = run.Process.Stderr;
    EXPECT_EQ(run.Answers.size(), commands.size());
    return run.Answers;
}

const Json doneState = {{"Tutorial", {{"State", 6}}}};

TEST(ServiceConsoleTest, EverySettingsButtonDoesItsJobAndTheLinksShowInUrls) {
    TestSupport::ConsoleScript script;
    script.Add("import " + doneState.dump())
        .Add("urls", "urls at start")
        .Add("click UIBoard/settingsButton", "open")
        .Add("run 0.3")
        .Add("state", "opened")
        .Add("click UISettings/rateUsButton", "rate us")
        .Add("click UISettings/privacyPolicyButton", "privacy policy")
        .Add("click UISettings/soundButton", "sound")
        .Add("click UISettings/musicButton", "music")
        .Add("click UISettings/creditsButton", "credits")
        .Add("run 0.3")
        .Add("text UISettings/creditsText", "credits text")
        .Add("click UISettings/closeCreditsButton", "close credits")
        .Add("run 0.3")
        .Add("text UISettings/versionText", "version")
        .Add("click UISettings/closeButton", "close")
        .Add("run 0.3")
        .Add("state", "after")
        .Add("urls", "urls after");
    const std::vector<std::string>& commands = script.Commands();
    const auto a = RunConsole(commands);
    ASSERT_EQ(a.size(), commands.size());
    EXPECT_EQ(script.Answer(a, "urls at start").at("urls"), Json::array()) << "nothing opened at start";
    EXPECT_EQ(script.Answer(a, "open").at("hit"), "settingsButton");
    const Json& popups = script.Answer(a, "opened").at("popups");
    EXPECT_NE(std::find(popups.begin(), popups.end(), Json("UISettings")), popups.end()) << popups;
    for (const char* click : {"rate us", "privacy policy", "sound", "music", "credits", "close credits", "close"})
        EXPECT_EQ(script.Answer(a, click).at("ok"), true) << script.Command(click) << ": " << script.Answer(a, click);
    EXPECT_EQ(script.Answer(a, "rate us").at("hit"), "rateUsButton");
    EXPECT_NE(script.Answer(a, "credits text").at("text").get<std::string>().find("OpenSSL"), std::string::npos);
    EXPECT_EQ(script.Answer(a, "version").at("text").get<std::string>().rfind("Version ", 0), 0u);
    const Json& after = script.Answer(a, "after");
    EXPECT_EQ(after.at("gameData").at("Settings").at("Sound"), false);
    EXPECT_EQ(after.at("gameData").at("Settings").at("Music"), false);
    const Json& closed = after.at("popups");
    EXPECT_EQ(std::find(closed.begin(), closed.end(), Json("UISettings")), closed.end()) << closed;
    EXPECT_EQ(script.Answer(a, "urls after").at("urls"), (Json{"market://details?id=com.ostrel.merge", "https://ostrel.example/privacy"}));
}

TEST(ServiceConsoleTest, DialogsOpenListAndAnswerOnceEach) {
    const std::vector<std::string> commands = {
        "dialog show All done.",                        // 0
        "dialog select --title \"Two words\" Go on?",  // 1
        "dialog show --title Short Third one",          // 2
        "state",                                        // 3
        "dialog submit 1",                              // 4
        "dialog submit 1",                              // 5
        "dialog cancel 2",                              // 6
        "dialog dismiss 3",                             // 7
        "dialog cancel 3",                              // 8
        "dialog submit 99",                             // 9
        "dialog show",                                  // 10
        "dialog show --title \"open quote",             // 11
        "dialog select Yes or no",                      // 12
        "dialog submit 4",                              // 13
        "state",                                        // 14
        "dialog frobnicate 1",                          // 15
        "dialog show caf\xe9 \xff",                     // 16
        "dialog select --title \xc3 Fine",               // 17
        "dialog show Caf\xc3\xa9 ok",                    // 18
    };
    const auto a = RunConsole(commands);
    ASSERT_EQ(a.size(), commands.size());
    EXPECT_EQ(a[0].at("id"), 1);
    EXPECT_EQ(a[1].at("id"), 2);
    EXPECT_EQ(a[2].at("id"), 3);
    const Json expectedOpen = Json::array({
        {{"id", 1}, {"kind", "submit"}, {"title", ""}, {"message", "All done."}},
        {{"id", 2}, {"kind", "select"}, {"title", "Two words"}, {"message", "Go on?"}},
        {{"id", 3}, {"kind", "submit"}, {"title", "Short"}, {"message", "Third one"}},
    });
    EXPECT_EQ(a[3].at("dialogs"), expectedOpen);
    EXPECT_EQ(a[4].at("answer"), true);
    EXPECT_EQ(a[4].at("calls"), 1);
    EXPECT_EQ(a[5].at("ok"), false) << "answered already";
    EXPECT_EQ(a[6].at("answer"), false);
    EXPECT_EQ(a[7].at("answer"), false) << "a dismissed dialog's callback hears false";
    EXPECT_EQ(a[7].at("calls"), 1);
    EXPECT_EQ(a[8].at("ok"), false);
    EXPECT_EQ(a[9].at("ok"), false);
    EXPECT_EQ(a[10].at("ok"), false);
    EXPECT_EQ(a[11].at("ok"), false);
    EXPECT_EQ(a[12].at("id"), 4) << "failed commands open nothing";
    EXPECT_EQ(a[13].at("answer"), true);
    EXPECT_EQ(a[14].at("dialogs"), Json::array());
    EXPECT_EQ(a[15].at("ok"), false);
    EXPECT_EQ(a[16].at("ok"), false) << "not UTF-8";
    EXPECT_EQ(a[17].at("ok"), false) << "not UTF-8";
    EXPECT_EQ(a[18].at("id"), 5);
}

TEST(ServiceConsoleTest, DialogsBeyondTheLimitAreRefused) {
    const size_t limit = Sdk::NativeDialog::NativeDialog::MaxOpen;
    std::vector<std::string> commands(limit, "dialog show Open");
    commands.insert(commands.end(), {"dialog select One too many", "step 2", "state", "dialog submit 1",
                                     "dialog select Room again"});
    std::string log;
    const auto a = RunConsole(commands, {}, &log);
    ASSERT_EQ(a.size(), commands.size());
    EXPECT_EQ(a[limit - 1].at("id"), static_cast<int>(limit));
    EXPECT_EQ(a[limit].at("ok"), false);
    EXPECT_NE(a[limit].value("error", "").find("refused"), std::string::npos) << a[limit];
    EXPECT_NE(log.find("refused"), std::string::npos) << "and the log says so";
    EXPECT_EQ(a[limit + 2].at("dialogs").size(), limit);
    EXPECT_EQ(a[limit + 3].at("answer"), true);
    EXPECT_EQ(a[limit + 4].at("id"), static_cast<int>(limit + 2)) << "numbers are never handed out twice";
}

TEST(ServiceConsoleTest, TheAdsSceneShowsAFetchedInterstitialOnceLoadedAndOnlyFetchesTheBanner) {
    const std::vector<std::string> commands = {
        "ads latency 0.5",                    // 0
        "click PanelTestAds/ShowIntersitial",  // 1
        "ads",                                // 2
        "run 0.7",                            // 3
        "ads",                                // 4
        "ads close",                          // 5
        "click PanelTestAds/ShowBanner",      // 6
        "run 1",                              // 7
        "ads",                                // 8
        "click PanelTestAds/ShowRewarded",    // 9
        "run 0.7",                            // 10
        "ads",                                // 11
    };
    const auto a = RunConsole(commands, {"--scene", "TestAds"});
    ASSERT_EQ(a.size(), commands.size());
    EXPECT_EQ(a[1].at("hit"), "ShowIntersitial");
    EXPECT_EQ(a[2].at("showing"), nullptr) << "not before the facade reports it loaded";
    EXPECT_EQ(a[2].at("pendingLoads"), 1);
    EXPECT_EQ(a[4].at("showing").at("type"), "interstitial");
    EXPECT_EQ(a[5].at("ok"), true);
    EXPECT_NE(a[8].at("banner").at("unit"), nullptr) << "the banner button makes a banner";
    EXPECT_EQ(a[8].at("banner").at("visible"), false) << "and never shows it";
    EXPECT_EQ(a[8].at("showing"), nullptr);
    EXPECT_EQ(a[11].at("showing").at("type"), "rewarded");
}

TEST(ServiceConsoleTest, TestScenesStartByNameAndLeadToEachOther) {
    const auto inApps = RunConsole({"scene", "text PanelTestInApps/note", "click PanelTestInApps/GoToAdsScene", "scene"},
                                   {"--scene", "TestInApps"});
    ASSERT_EQ(inApps.size(), 4u);
    EXPECT_EQ(inApps[0].at("scene"), "TestInApps");
    EXPECT_NE(inApps[1].at("text").get<std::string>().find("sells nothing"), std::string::npos);
    EXPECT_EQ(inApps[2].at("hit"), "GoToAdsScene");
    EXPECT_EQ(inApps[3].at("scene"), "TestAds");

    const auto services = RunConsole({"scene", "click PanelTestGameServices/GoToAdsScene", "scene"},
                                     {"--scene", "TestGameServices"});
    ASSERT_EQ(services.size(), 3u);
    EXPECT_EQ(services[0].at("scene"), "TestGameServices");
    EXPECT_EQ(services[2].at("scene"), "TestAds");

    for (const std::string bad : {"Bogus", "MainScene", "testads"}) {
        const auto r = TestSupport::RunProcess(TestSupport::GameBinary(), {"--headless", "--frames", "1", "--scene", bad});
        EXPECT_EQ(r.ExitCode, 2) << bad;
        EXPECT_NE(r.Stderr.find("--scene: '" + bad + "' is not a scene to start in"), std::string::npos) << r.Stderr;
    }
}

TEST(ServiceConsoleTest, AudioReportsTheThemePlayingAtTheMusicVolumeWithoutADeviceHeadless) {
    const auto answers = RunConsole({"audio", "audio bad"});
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].at("device"), false);
    const Json& music = answers[0].at("music");
    EXPECT_EQ(music.at("clip"), "music");
    EXPECT_GE(music.at("seconds").get<double>(), 60.0);
    EXPECT_LE(music.at("seconds").get<double>(), 120.0);
    EXPECT_EQ(music.at("decodedSeconds"), 0.0) << "nothing decodes headless";
    EXPECT_EQ(music.at("playing"), true);
    EXPECT_NEAR(music.at("volume").get<double>(), 0.6, 1e-6);
    EXPECT_EQ(answers[1].at("ok"), false);
}

}  // namespace
