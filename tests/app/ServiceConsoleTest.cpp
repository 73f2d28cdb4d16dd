/*
 * Drives the game's console from outside the process and checks its JSON answers. Each test builds
 * a script of commands, giving a name to those whose answers it will look up, and runs the whole
 * script in one process before it checks anything. State therefore carries over from command to
 * command, and the dialog numbers, links and ads expected below follow from the order of the
 * script. The helper checks the exit code and the number of answers; a test that passes a bad
 * start argument runs the process directly instead.
 */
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
    // The fixed seed makes runs repeatable; the caller's arguments, such as a start scene, follow
    // it.
    std::vector<std::string> args = {"--seed", "5"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const auto run = TestSupport::RunConsole("ostrel-service-console-test", commands, args);
    // These are EXPECT checks because gtest's fatal ASSERT needs a function returning void. A
    // failed run still returns whatever answers it gave, so callers assert the size before they
    // look up an answer.
    EXPECT_EQ(run.Process.ExitCode, 0) << run.Process.Stderr;
    if (stderrText) *stderrText = run.Process.Stderr;
    EXPECT_EQ(run.Answers.size(), commands.size());
    return run.Answers;
}

const Json doneState = {{"Tutorial", {{"State", 6}}}};

TEST(ServiceConsoleTest, EverySettingsButtonDoesItsJobAndTheLinksShowInUrls) {
    TestSupport::ConsoleScript script;
    // dump() without an indent writes the save on one line, so it fits in a single console
    // command. Commands with a second argument can be looked up by that name; the others are only
    // run. The "run 0.3" steps let the game go on between a click and the command that reads its
    // effect.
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
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with "Version "; any other text gives npos.
    EXPECT_EQ(script.Answer(a, "version").at("text").get<std::string>().rfind("Version ", 0), 0u);
    const Json& after = script.Answer(a, "after");
    // The imported save names no settings, so the single click on each button is what has to leave
    // both values false.
    EXPECT_EQ(after.at("gameData").at("Settings").at("Sound"), false);
    EXPECT_EQ(after.at("gameData").at("Settings").at("Music"), false);
    const Json& closed = after.at("popups");
    EXPECT_EQ(std::find(closed.begin(), closed.end(), Json("UISettings")), closed.end()) << closed;
    // Array equality also checks order and length: the rate link comes first because its button
    // was clicked first, and none of the other clicks may add an entry. The extra parentheses keep
    // the macro from splitting the braces at their comma.
    EXPECT_EQ(script.Answer(a, "urls after").at("urls"),
              (Json{"market://details?id=com.ostrel.merge", "https://ostrel.example/privacy"}));
}

TEST(ServiceConsoleTest, DialogsOpenListAndAnswerOnceEach) {
    TestSupport::ConsoleScript script;
    // Words after the options form the message, so "Go on?" needs no quotes while a title of two
    // words does. Numbers are given in order of opening, which is why later commands can name
    // dialogs 1, 2 and 3 before any answer has been read.
    script.Add("dialog show All done.", "first")
        .Add("dialog select --title \"Two words\" Go on?", "second")
        .Add("dialog show --title Short Third one", "third")
        .Add("state", "open")
        .Add("dialog submit 1", "submit")
        .Add("dialog submit 1", "submit again")
        .Add("dialog cancel 2", "cancel")
        .Add("dialog dismiss 3", "dismiss")
        .Add("dialog cancel 3", "cancel dismissed")
        .Add("dialog submit 99", "submit unknown")
        .Add("dialog show", "show nothing")
        .Add("dialog show --title \"open quote", "open quote")
        .Add("dialog select Yes or no", "fourth")
        .Add("dialog submit 4", "submit fourth")
        .Add("state", "none open")
        .Add("dialog frobnicate 1", "unknown verb")
        .Add("dialog show caf\xe9 \xff", "bad message")
        .Add("dialog select --title \xc3 Fine", "bad title")
        .Add("dialog show Caf\xc3\xa9 ok", "fifth");
    const std::vector<std::string>& commands = script.Commands();
    const auto a = RunConsole(commands);
    ASSERT_EQ(a.size(), commands.size());
    EXPECT_EQ(script.Answer(a, "first").at("id"), 1);
    EXPECT_EQ(script.Answer(a, "second").at("id"), 2);
    EXPECT_EQ(script.Answer(a, "third").at("id"), 3);
    // The list uses other words than the commands: "dialog show" is listed as kind "submit" and
    // "dialog select" as kind "select". A dialog opened without --title has an empty title, not a
    // missing one.
    const Json expectedOpen = Json::array({
        {{"id", 1}, {"kind", "submit"}, {"title", ""}, {"message", "All done."}},
        {{"id", 2}, {"kind", "select"}, {"title", "Two words"}, {"message", "Go on?"}},
        {{"id", 3}, {"kind", "submit"}, {"title", "Short"}, {"message", "Third one"}},
    });
    EXPECT_EQ(script.Answer(a, "open").at("dialogs"), expectedOpen);
    EXPECT_EQ(script.Answer(a, "submit").at("answer"), true);
    // The count covers the callback's calls so far, so 1 here together with the refused second
    // submit shows that a dialog is answered once.
    EXPECT_EQ(script.Answer(a, "submit").at("calls"), 1);
    EXPECT_EQ(script.Answer(a, "submit again").at("ok"), false) << "answered already";
    EXPECT_EQ(script.Answer(a, "cancel").at("answer"), false);
    EXPECT_EQ(script.Answer(a, "dismiss").at("answer"), false) << "a dismissed dialog's callback hears false";
    EXPECT_EQ(script.Answer(a, "dismiss").at("calls"), 1);
    EXPECT_EQ(script.Answer(a, "cancel dismissed").at("ok"), false);
    EXPECT_EQ(script.Answer(a, "submit unknown").at("ok"), false);
    EXPECT_EQ(script.Answer(a, "show nothing").at("ok"), false);
    EXPECT_EQ(script.Answer(a, "open quote").at("ok"), false);
    EXPECT_EQ(script.Answer(a, "fourth").at("id"), 4) << "failed commands open nothing";
    EXPECT_EQ(script.Answer(a, "submit fourth").at("answer"), true);
    // All four dialogs are gone by now: 1 and 4 were submitted, 2 was cancelled and 3 was
    // dismissed.
    EXPECT_EQ(script.Answer(a, "none open").at("dialogs"), Json::array());
    EXPECT_EQ(script.Answer(a, "unknown verb").at("ok"), false);
    // In UTF-8, 0xE9 opens a three-byte sequence but a space follows it, and 0xFF never occurs at
    // all. In the title, 0xC3 lacks its second byte.
    EXPECT_EQ(script.Answer(a, "bad message").at("ok"), false) << "not UTF-8";
    EXPECT_EQ(script.Answer(a, "bad title").at("ok"), false) << "not UTF-8";
    // 0xC3 0xA9 is a valid é, so this message is accepted. It gets 5, straight after 4, because
    // the commands refused in between used up no number.
    EXPECT_EQ(script.Answer(a, "fifth").at("id"), 5);
}

TEST(ServiceConsoleTest, DialogsBeyondTheLimitAreRefused) {
    const size_t limit = Sdk::NativeDialog::NativeDialog::MaxOpen;
    TestSupport::ConsoleScript script;
    // Opens limit - 1 dialogs, since i starts at 1; the named "last room" command then takes the
    // last free place. The limit is read from the class, so the script follows a change to it.
    for (size_t i = 1; i < limit; ++i) script.Add("dialog show Open");
    script.Add("dialog show Open", "last room")
        .Add("dialog select One too many", "one too many")
        .Add("step 2")
        .Add("state", "open")
        .Add("dialog submit 1", "submit")
        .Add("dialog select Room again", "room again");
    const std::vector<std::string>& commands = script.Commands();
    std::string log;
    // The log is taken from the process's stderr, because a refusal must appear there as well as
    // in the answer.
    const auto a = RunConsole(commands, {}, &log);
    ASSERT_EQ(a.size(), commands.size());
    EXPECT_EQ(script.Answer(a, "last room").at("id"), static_cast<int>(limit));
    const Json& refused = script.Answer(a, "one too many");
    EXPECT_EQ(refused.at("ok"), false);
    EXPECT_NE(refused.value("error", "").find("refused"), std::string::npos) << refused;
    EXPECT_NE(log.find("refused"), std::string::npos) << "and the log says so";
    EXPECT_EQ(script.Answer(a, "open").at("dialogs").size(), limit);
    EXPECT_EQ(script.Answer(a, "submit").at("answer"), true);
    // Submitting dialog 1 made room for this one. The dialogs that opened took 1 to limit and the
    // refused one used up limit + 1, so the next is limit + 2. Here a refusal does cost a number,
    // unlike a command that is malformed.
    EXPECT_EQ(script.Answer(a, "room again").at("id"), static_cast<int>(limit + 2))
        << "numbers are never handed out twice";
}

TEST(ServiceConsoleTest, TheAdsSceneShowsAFetchedInterstitialOnceLoadedAndOnlyFetchesTheBanner) {
    TestSupport::ConsoleScript script;
    // The waits are chosen against this latency: the first "ads" comes straight after the click,
    // while the load is pending, and "run 0.7" outlasts the 0.5. "ads close" must come before the
    // banner part, or the interstitial would still be reported as showing.
    script.Add("ads latency 0.5")
        .Add("click PanelTestAds/ShowIntersitial", "interstitial button")
        .Add("ads", "loading")
        .Add("run 0.7")
        .Add("ads", "interstitial")
        .Add("ads close", "close")
        .Add("click PanelTestAds/ShowBanner")
        .Add("run 1")
        .Add("ads", "banner")
        .Add("click PanelTestAds/ShowRewarded")
        .Add("run 0.7")
        .Add("ads", "rewarded");
    const std::vector<std::string>& commands = script.Commands();
    const auto a = RunConsole(commands, {"--scene", "TestAds"});
    ASSERT_EQ(a.size(), commands.size());
    EXPECT_EQ(script.Answer(a, "interstitial button").at("hit"), "ShowIntersitial");
    EXPECT_EQ(script.Answer(a, "loading").at("showing"), nullptr) << "not before the facade reports it loaded";
    EXPECT_EQ(script.Answer(a, "loading").at("pendingLoads"), 1);
    EXPECT_EQ(script.Answer(a, "interstitial").at("showing").at("type"), "interstitial");
    EXPECT_EQ(script.Answer(a, "close").at("ok"), true);
    // "run 1" is twice the latency, so the banner has had time to load and its being invisible is
    // not just a matter of waiting.
    const Json& banner = script.Answer(a, "banner");
    EXPECT_NE(banner.at("banner").at("unit"), nullptr) << "the banner button makes a banner";
    EXPECT_EQ(banner.at("banner").at("visible"), false) << "and never shows it";
    EXPECT_EQ(banner.at("showing"), nullptr);
    EXPECT_EQ(script.Answer(a, "rewarded").at("showing").at("type"), "rewarded");
}

TEST(ServiceConsoleTest, TestScenesStartByNameAndLeadToEachOther) {
    TestSupport::ConsoleScript inAppsScript;
    inAppsScript.Add("scene", "start").Add("text PanelTestInApps/note", "note");
    inAppsScript.Add("click PanelTestInApps/GoToAdsScene", "go to ads").Add("scene", "then");
    const auto inApps = RunConsole(inAppsScript.Commands(), {"--scene", "TestInApps"});
    // Later lookups depend on the full set of answers, so the test stops here if one is absent.
    ASSERT_EQ(inApps.size(), 4u);
    EXPECT_EQ(inAppsScript.Answer(inApps, "start").at("scene"), "TestInApps");
    const std::string note = inAppsScript.Answer(inApps, "note").at("text");
    EXPECT_NE(note.find("sells nothing"), std::string::npos);
    EXPECT_EQ(inAppsScript.Answer(inApps, "go to ads").at("hit"), "GoToAdsScene");
    EXPECT_EQ(inAppsScript.Answer(inApps, "then").at("scene"), "TestAds");

    TestSupport::ConsoleScript servicesScript;
    servicesScript.Add("scene", "start").Add("click PanelTestGameServices/GoToAdsScene").Add("scene", "then");
    const auto services = RunConsole(servicesScript.Commands(), {"--scene", "TestGameServices"});
    ASSERT_EQ(services.size(), 3u);
    EXPECT_EQ(servicesScript.Answer(services, "start").at("scene"), "TestGameServices");
    EXPECT_EQ(servicesScript.Answer(services, "then").at("scene"), "TestAds");

    // "testads" differs from a real scene name only in case, so names must match exactly.
    // "MainScene" is refused as a start scene too.
    for (const std::string bad : {"Bogus", "MainScene", "testads"}) {
        // Started directly because RunConsole expects exit code 0, while this run must end with 2.
        // "--frames 1" keeps the run short should a name be accepted by mistake.
        const auto r =
            TestSupport::RunProcess(TestSupport::GameBinary(), {"--headless", "--frames", "1", "--scene", bad});
        EXPECT_EQ(r.ExitCode, 2) << bad;
        EXPECT_NE(r.Stderr.find("--scene: '" + bad + "' is not a scene to start in"), std::string::npos) << r.Stderr;
    }
}

TEST(ServiceConsoleTest, AudioReportsTheThemePlayingAtTheMusicVolumeWithoutADeviceHeadless) {
    TestSupport::ConsoleScript script;
    script.Add("audio", "audio").Add("audio bad", "bad");
    const auto answers = RunConsole(script.Commands());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(script.Answer(answers, "audio").at("device"), false);
    const Json& music = script.Answer(answers, "audio").at("music");
    EXPECT_EQ(music.at("clip"), "music");
    // The bounds allow the track to be replaced by another, as long as it lasts between one and
    // two minutes.
    EXPECT_GE(music.at("seconds").get<double>(), 60.0);
    EXPECT_LE(music.at("seconds").get<double>(), 120.0);
    EXPECT_EQ(music.at("decodedSeconds"), 0.0) << "nothing decodes headless";
    EXPECT_EQ(music.at("playing"), true);
    // 0.6 has no exact binary form, so the volume is compared within a small tolerance.
    EXPECT_NEAR(music.at("volume").get<double>(), 0.6, 1e-6);
    EXPECT_EQ(script.Answer(answers, "bad").at("ok"), false);
}

}  // namespace
