/*
 * Drives the console over a small probe component in place of the game, then checks the option
 * parser and the real executable. The fixture sets up a scratch data folder and a virtual clock
 * before it builds a session, so frame counts and times can be foretold. Some tests feed a whole
 * script to Run and match one output line to each command; others launch the session first and
 * send single commands through Ask. Results are read from the answers, from the engine's own state
 * and from the probe's static fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Console.h"
#include "app/Options.h"
#include "app/Session.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"
#include "engine/Core/SceneManager.h"
#include "engine/Core/Time.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"
#include "ostrel/Persistence/EncryptionHelper.h"
#include "tests/support/ConsoleRun.h"
#include "tests/support/ConsoleScript.h"
#include "tests/support/ScratchDir.h"

namespace {

using Json = nlohmann::json;

// Stands in for the game: up once started, and it notes the application notices it gets.
class Probe : public Engine::Component {
public:
    // The scene creates the component out of the tests' reach, so they find it through static
    // fields. The count and the journal also have to outlive a relaunch, which starts a new probe;
    // SetUp clears them for each test.
    static inline Probe* live = nullptr;
    static inline int launches = 0;
    static inline std::vector<std::string> journal;

    void Awake() override {
        live = this;
        ++launches;
    }
    void OnDestroy() override {
        // Clears the pointer only if it is still this probe's own, so a late destruction cannot
        // wipe out a newer probe that has already set it in Awake.
        if (live == this) live = nullptr;
    }
    void OnApplicationFocus(bool focus) override { journal.push_back(focus ? "focus 1" : "focus 0"); }
    void OnApplicationPause(bool paused) override { journal.push_back(paused ? "pause 1" : "pause 0"); }
    void OnApplicationQuit() override { journal.push_back("quit"); }
};

// Near this value a double moves in steps of about 2.4e-7 seconds, far finer than the 1e-3 the
// clock checks allow.
constexpr double StartUnix = 1'700'000'000.0;

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ProcessState::FreshProcess();
        dataDir = TestSupport::ScratchDir("ostrel-console-test");
        Engine::Application::SetDataDirectory(dataDir.string());
        Engine::Clock::UseVirtualClock(Engine::Clock::FromUnixSeconds(StartUnix));
        Probe::live = nullptr;
        Probe::launches = 0;
        Probe::journal.clear();
        // The setup takes its parts in order: what registers the scenes, the scene to load, and
        // the test for being ready. That last one looks at the pointer first, since it is null
        // until the scene has made the probe, and then waits for Started, because Awake alone sets
        // the pointer too early.
        session = std::make_unique<App::Session>(App::Session::Setup{
            [] {
                Engine::SceneManager::RegisterScene("ProbeScene",
                                                    [] { Engine::GameObject::Create("Probe")->AddComponent<Probe>(); });
            },
            "ProbeScene",
            [] { return Probe::live && Probe::live->Started(); },
        });
    }

    void TearDown() override {
        // The session ends before the process state it runs on is reset, and the folder goes last
        // so that nothing written on the way out is left behind.
        session.reset();
        Engine::ProcessState::FreshProcess();
        std::filesystem::remove_all(dataDir);
    }

    // A console over a launched session, for commands one at a time.
    App::Console& Launched() {
        session->Launch();
        // An EXPECT, since a fatal ASSERT returns without a value and cannot stand in a function
        // that returns a reference.
        EXPECT_TRUE(session->RunUntilReady());
        console = std::make_unique<App::Console>(*session, input, output);
        return *console;
    }

    // Needs Launched first, as the console pointer is null until then. The answer goes through its
    // text form, so the tests read what a user of the console would get.
    Json Ask(const std::string& line) { return Json::parse(console->Execute(line).dump()); }

    // Constructed before the session, so it is already listening when a launch logs a warning.
    Engine::LogCapture log;
    std::filesystem::path dataDir;
    std::unique_ptr<App::Session> session;
    std::istringstream input;
    std::ostringstream output;
    std::unique_ptr<App::Console> console;
};

// The newline that ends the last answer adds no empty entry: "a\nb\n" gives two lines, which lets
// the tests compare the count with the number of commands.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Feeds all the bad lines to a single run, so each answer also shows that the refusals before it
// left the console working. The good step at the end carries a carriage return, which must not
// spoil the command.
TEST_F(ConsoleTest, MalformedCommandsAreRefusedAndTheRunGoesOn) {
    struct Case {
        std::string line;
        std::string error;  // a fragment of the reason; empty for a good command
    };
    // The state, tile and tap-tile lines are well formed and still refused, because only the probe
    // runs here. Several numbers sit just past a limit: 4294967296 is 2^32, 2147483648 is 2^31,
    // and 3.5e38 is above the largest float, about 3.4e38. Range is checked before sign, so -1e308
    // is out of range while -0.5 is negative. The bytes that are not UTF-8 come back as question
    // marks, and the backslash between those keeps the compiler from reading a trigraph.
    const std::vector<Case> cases = {
        {"", "empty command"},
        {"   \t", "empty command"},
        {"bogus", "unknown command 'bogus'"},
        {"b\xff\xfe", "unknown command 'b?\?'"},
        {"step x", "N: 'x'"},
        {"step -1", "N: '-1'"},
        {"step 1 0", "DT"},
        {"step 1 2 3", "usage: step"},
        {"run", "usage: run"},
        {"run -1", "SECONDS"},
        {"run nan", "not a finite number"},
        {"clock set", "usage: clock"},
        {"clock set abc", "UNIX: 'abc'"},
        {"clock spin 3", "usage: clock"},
        {"clock set 1e300", "years 1601 to 9999"},
        {"pointer down 1", "usage: pointer"},
        {"pointer sideways 1 2", "usage: pointer"},
        {"tap 1", "usage: tap"},
        {"tile", "usage: tile"},
        {"tile 5", "the game is not running"},
        {"tap-tile 5", "the game is not running"},
        {"drag 1", "usage: drag"},
        {"state", "the game is not running"},
        {"focus 2", "neither 0 nor 1"},
        {"pause", "usage: pause"},
        {"import", "usage: import"},
        {"import {\"Tutorial\":", "not JSON"},
        {"import [1,2]", "not an object"},
        // A field given with a value the store's reader would not take is refused, named; a missing one is not.
        {"import {\"Economy\":{\"Coins\":-1e308}}", "import: Economy.Coins (out of range)"},
        {"import {\"Economy\":{\"Coins\":-0.5}}", "import: Economy.Coins (negative)"},
        {"import {\"Economy\":{\"Coins\":3.5e38}}", "import: Economy.Coins (out of range)"},
        {"import {\"Progress\":{\"MergesDone\":{\"Progress\":2147483648}}}",
         "import: Progress.MergesDone.Progress (out of range)"},
        {"import {\"Economy\":{\"Coins\":\"12\"},\"Settings\":null}",
         "import: Economy.Coins (not a number), Settings (not an object)"},
        {"seed -1", "N: '-1'"},
        {"seed 4294967296", "N: '4294967296'"},
        {"relaunch soon", "AWAY: 'soon'"},
        {"quit now", "usage: quit"},
        {"step\r", ""},
    };
    std::string script;
    for (const auto& c : cases) script += c.line + "\n";
    input.str(script);
    App::Console run(*session, input, output);
    EXPECT_EQ(run.Run(), 0);

    const std::vector<std::string> lines = Lines(output.str());
    // Fatal, because the loop indexes the lines by case. Even an empty command must have its
    // answer, or all later ones would be matched to the wrong case.
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Json answer = Json::parse(lines[i]);  // throws on anything but valid JSON in valid UTF-8
        ASSERT_TRUE(answer.is_object()) << lines[i];
        if (cases[i].error.empty()) {
            EXPECT_EQ(answer.at("ok"), true) << cases[i].line << " -> " << lines[i];
        } else {
            EXPECT_EQ(answer.at("ok"), false) << cases[i].line;
            EXPECT_NE(answer.at("error").get<std::string>().find(cases[i].error), std::string::npos)
                << cases[i].line << " -> " << lines[i];
        }
    }
    // The end of input acted as quit.
    EXPECT_TRUE(run.Finished());
    EXPECT_EQ(Probe::journal, std::vector<std::string>{"quit"});
}

TEST_F(ConsoleTest, QuitAnswersAndEndsTheRunWithOneQuitNotice) {
    TestSupport::ConsoleScript script;
    // The last step has no label, since no answer to it is expected.
    script.Add("step", "step").Add("quit", "quit").Add("step");
    input.str(script.Text());
    App::Console run(*session, input, output);
    EXPECT_EQ(run.Run(), 0);
    const std::vector<std::string> lines = Lines(output.str());
    ASSERT_EQ(lines.size(), 2u);
    // Bringing the probe up took frame 1, so the first step ends on frame 2.
    EXPECT_EQ(Json::parse(script.Line(lines, "step")).at("frame"), 2);
    EXPECT_EQ(script.Line(lines, "quit"), "{\"ok\":true}");
    EXPECT_EQ(Probe::journal, std::vector<std::string>{"quit"});
    // The console takes its input a line at a time and must leave what follows quit in the stream;
    // reading ahead would swallow this line.
    std::string rest;
    std::getline(input, rest);
    EXPECT_EQ(rest, "step");  // never read
}

// Each row starts from where the one before it ended, so the rows cannot be reordered or dropped
// without new numbers.
TEST_F(ConsoleTest, FrameAndClockCommandsMoveTimeAsAsked) {
    Launched();
    ASSERT_EQ(Engine::Time::FrameCount(), 1);  // the probe is up after its first frame
    struct Case {
        std::string line;
        int64_t frame;
        double unix;  // the clock after the command
    };
    const double frame = 1.0 / 60.0;
    // The clock starts two default frames in: the launch and the first step. Three steps of 0.5
    // add 1.5 seconds, and run 1 adds 60 frames of 1/60, from 5 to 65. From there on the frame
    // count stands still, as step 0 and the clock commands run no frame; advancing by 100 and then
    // by -101.5 takes off the 1.5 as well and leaves the 62 default frames.
    const std::vector<Case> cases = {
        {"step", 2, StartUnix + 2 * frame},
        {"step 3 0.5", 5, StartUnix + 2 * frame + 1.5},
        {"run 1", 65, StartUnix + 62 * frame + 1.5},
        {"step 0", 65, StartUnix + 62 * frame + 1.5},
        {"clock advance 100", 65, StartUnix + 62 * frame + 101.5},
        {"clock advance -101.5", 65, StartUnix + 62 * frame},
        {"clock set 1000", 65, 1000.0},
        {"clock", 65, 1000.0},
    };
    for (const auto& c : cases) {
        const Json answer = Ask(c.line);
        ASSERT_EQ(answer.at("ok"), true) << c.line << " -> " << answer;
        // Commands that run frames answer with frame and realtime, the clock commands with unix
        // and filetime, so the member present tells which pair to check.
        if (answer.contains("frame")) {
            EXPECT_EQ(answer.at("frame"), c.frame) << c.line;
            EXPECT_NEAR(answer.at("realtime").get<double>(), Engine::Time::RealtimeSinceStartupAsDouble(), 1e-6);
        } else {
            EXPECT_NEAR(answer.at("unix").get<double>(), c.unix, 1e-3) << c.line;
            EXPECT_EQ(answer.at("filetime").get<int64_t>(), Engine::Clock::UtcNow()) << c.line;
        }
        EXPECT_EQ(Engine::Time::FrameCount(), c.frame) << c.line;
        EXPECT_NEAR(Engine::Clock::ToUnixSeconds(Engine::Clock::UtcNow()), c.unix, 1e-3) << c.line;
    }
    // Compared in whole ticks with no tolerance: setting the clock to a whole second must not lose
    // anything to rounding.
    EXPECT_EQ(Engine::Clock::UtcNow(), Engine::Clock::UnixEpochTicks + 1000 * Engine::Clock::TicksPerSecond);
}

TEST_F(ConsoleTest, PointerCommandsUseTopLeftPixelsAndDeliverInTheirOwnFrame) {
    Launched();
    const float height = static_cast<float>(Engine::Application::ScreenHeight());
    struct Case {
        std::string line;
        Engine::Vector2 position;  // engine pixels, origin lower-left
        bool held, down, up;
        int64_t frames;
    };
    // The rows are one continuous gesture, so the button state carries over. Commands count y from
    // the top and the engine from the bottom, so 300 becomes height - 300. Down and up each last
    // for a single frame: the move after the press is held but no longer down, and the move after
    // the release shows neither. A tap presses in one frame and releases in the next, which is why
    // it takes two and ends with only up set.
    const std::vector<Case> cases = {
        {"pointer down 100 300", {100.0f, height - 300.0f}, true, true, false, 1},
        {"pointer move 150 350.5", {150.0f, height - 350.5f}, true, false, false, 1},
        {"pointer up 160 360", {160.0f, height - 360.0f}, false, false, true, 1},
        {"pointer move 10 20", {10.0f, height - 20.0f}, false, false, false, 1},
        {"tap 40 50", {40.0f, height - 50.0f}, false, false, true, 2},
    };
    for (const auto& c : cases) {
        const int64_t before = Engine::Time::FrameCount();
        ASSERT_EQ(Ask(c.line).at("ok"), true) << c.line;
        EXPECT_EQ(Engine::Time::FrameCount() - before, c.frames) << c.line;
        EXPECT_EQ(Engine::Input::MousePosition(), c.position) << c.line;
        EXPECT_EQ(Engine::Input::GetMouseButton(), c.held) << c.line;
        EXPECT_EQ(Engine::Input::GetMouseButtonDown(), c.down) << c.line;
        EXPECT_EQ(Engine::Input::GetMouseButtonUp(), c.up) << c.line;
    }
}

TEST_F(ConsoleTest, NoticesReachTheGameAndRelaunchStartsAFreshProcess) {
    Launched();
    // The last two commands leave something for the relaunch to undo: a frame count above 1 and a
    // button still held.
    for (const char* line : {"focus 0", "focus 1", "pause 1", "pause 0", "step 10", "pointer down 5 5"})
        ASSERT_EQ(Ask(line).at("ok"), true) << line;
    const double before = Engine::Clock::ToUnixSeconds(Engine::Clock::UtcNow());

    const Json answer = Ask("relaunch 60");
    ASSERT_EQ(answer.at("ok"), true) << answer;
    // The old game hears quit once, and the new one gets no focus or pause notice from being
    // started.
    EXPECT_EQ(Probe::journal, (std::vector<std::string>{"focus 0", "focus 1", "pause 1", "pause 0", "quit"}));
    EXPECT_EQ(Probe::launches, 2);
    // Time, the pointer and the frame count start again; the clock moved by the time away and the new frame.
    EXPECT_EQ(answer.at("frame"), 1);
    EXPECT_EQ(Engine::Time::FrameCount(), 1);
    EXPECT_FALSE(Engine::Input::GetMouseButton());
    EXPECT_NEAR(Engine::Clock::ToUnixSeconds(Engine::Clock::UtcNow()), before + 60.0 + 1.0 / 60.0, 1e-3);

    ASSERT_EQ(Ask("relaunch -3600").at("ok"), true);
    EXPECT_EQ(Probe::launches, 3);
    // Both relaunches ran one launch frame each, hence 2/60; a negative time away turns the clock
    // back by an hour.
    EXPECT_NEAR(Engine::Clock::ToUnixSeconds(Engine::Clock::UtcNow()), before + 60.0 + 2.0 / 60.0 - 3600.0, 1e-3);
}

TEST_F(ConsoleTest, ImportStoresTheRecordWithoutSavingAndExportReadsItBack) {
    Launched();
    // With no record stored both commands succeed and answer null, which keeps an empty store
    // apart from one that cannot be read.
    EXPECT_EQ(Ask("prefs").at("value"), nullptr);
    EXPECT_EQ(Ask("export").at("json"), nullptr);

    // The second blank before the JSON is deliberate, as extra space must not end up in the
    // record.
    ASSERT_EQ(Ask("import  {\"HighestPieceDiscovered\":7,\"Economy\":{\"Coins\":12.5}}").at("ok"), true);
    // An import starts the game again on the new record, so the probe wakes a second time.
    EXPECT_EQ(Probe::launches, 2);
    EXPECT_TRUE(Probe::journal.empty());  // the replaced game got no quit notice

    const std::string text = Ask("export").at("json").get<std::string>();
    const Json exported = Json::parse(text);
    EXPECT_EQ(exported.at("HighestPieceDiscovered"), 7);
    EXPECT_EQ(exported.at("Economy").at("Coins"), 12.5);
    EXPECT_EQ(exported.at("Tutorial").at("State"), 0);  // a new game's value where the text had none
    const std::string stored = Ask("prefs").at("value").get<std::string>();
    // The store holds the record enciphered, and export must give exactly the deciphered text, not
    // a JSON that merely means the same.
    EXPECT_EQ(Ostrel::Utils::EncryptionHelper::Decrypt(stored), text);

    // Written through to the disk, not only to the store in memory.
    Engine::PlayerPrefs::Reload();
    EXPECT_EQ(Engine::PlayerPrefs::GetString(Engine::Application::Identifier()), stored);

    // An asterisk is not in the Base64 alphabet, so this value cannot be decoded. Export has to
    // report that as an error; null would read as no game kept.
    Engine::PlayerPrefs::SetString(Engine::Application::Identifier(), "not*base64");
    const Json unreadable = Ask("export");
    EXPECT_EQ(unreadable.at("ok"), false);
    EXPECT_NE(unreadable.at("error").get<std::string>().find("cannot be deciphered"), std::string::npos);
}

TEST_F(ConsoleTest, ALaunchThatNeverComesUpIsRefused) {
    // Replaces the fixture's session before anything was launched. Its scene loads, but the ready
    // test never holds, so the launch can end only at the frame limit.
    session = std::make_unique<App::Session>(App::Session::Setup{
        [] { Engine::SceneManager::RegisterScene("Empty", [] { Engine::GameObject::Create("Nothing"); }); },
        "Empty",
        [] { return false; },
    });
    TestSupport::ConsoleScript script;
    script.Add("relaunch", "relaunch").Add("step", "step");
    input.str(script.Text());
    App::Console run(*session, input, output);
    EXPECT_EQ(run.Run(), 0);
    const std::vector<std::string> lines = Lines(output.str());
    ASSERT_EQ(lines.size(), 2u);
    const std::string& relaunch = script.Line(lines, "relaunch");
    EXPECT_NE(relaunch.find("did not start within 600 frames"), std::string::npos) << relaunch;
    // A failed launch does not end the run: the next command is still carried out, and Run above
    // returned 0.
    EXPECT_EQ(Json::parse(script.Line(lines, "step")).at("ok"), true);
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning, "did not start"));
}

TEST(ConsoleOptionsTest, ConsoleOnlyWithHeadlessAndWithoutAFrameBudget) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The accepted row names --console before --headless, so the check must look at the options as
    // a whole and not while reading them one by one.
    const std::vector<Case> cases = {
        {{"--console"}, "--console needs --headless"},
        {{"--headless", "--console", "--frames", "3"}, "cannot be combined"},
        {{"--console", "--headless"}, ""},
    };
    for (const auto& c : cases) {
        const App::ParseResult r = App::ParseOptions(c.args);
        if (c.error.empty()) {
            EXPECT_EQ(r.Error, "");
            EXPECT_TRUE(r.Value.Console);
        } else {
            EXPECT_NE(r.Error.find(c.error), std::string::npos) << r.Error;
        }
    }
    // The same mistake made on the real program must end it with exit code 2 and put the reason on
    // standard error.
    const auto bad = TestSupport::RunProcess(TestSupport::GameBinary(), {"--console"});
    EXPECT_EQ(bad.ExitCode, 2);
    EXPECT_NE(bad.Stderr.find("--console needs --headless"), std::string::npos);
}

// The executable end to end: a merge on an imported board, then time away and its earnings popup.
TEST(ConsoleBinaryTest, ImportMergeRelaunchAndExport) {
    Json state = {{"Tutorial", {{"State", 6}}}, {"HighestPieceDiscovered", 1}};
    std::vector<int> tiles(40, 0);
    // Six pieces of level 1. The drag uses up two of them, so the merged board must show one 2 and
    // four 1s, with tile 16 empty.
    for (int i : {16, 17, 18, 21, 22, 23}) tiles[i] = 1;
    state["Board"]["Tiles"] = tiles;
    TestSupport::ConsoleScript script;
    script.Add("state", "fresh")
        .Add("import " + state.dump())
        .Add("tile 16", "open tile")
        .Add("tile 0", "closed tile")
        .Add("drag 16 17")
        .Add("state", "merged")
        .Add("relaunch 60")
        .Add("state", "back")
        .Add("export", "exported");
    const std::vector<std::string>& commands = script.Commands();
    const auto run = TestSupport::RunConsole("ostrel-console-binary-test", commands, {"--seed", "1"});
    ASSERT_EQ(run.Process.ExitCode, 0) << run.Process.Stderr;

    // Standard output holds the answers and nothing else.
    const std::vector<std::string> lines = Lines(run.Process.Stdout);
    ASSERT_EQ(lines.size(), commands.size()) << run.Process.Stdout;
    const std::vector<Json>& answers = run.Answers;
    // The count was asserted above, so lines and answers share their indexes and a failure can
    // print the raw text.
    for (size_t i = 0; i < answers.size(); ++i) ASSERT_EQ(answers[i].at("ok"), true) << lines[i];

    const Json& fresh = script.Answer(answers, "fresh");
    EXPECT_EQ(fresh.at("board").at("tiles").size(), 40u);
    EXPECT_EQ(fresh.at("board").at("shown").size(), 40u);
    EXPECT_EQ(fresh.at("gameData").at("Tutorial").at("State"), 0);
    // Only the presence of these members is checked here; their values depend on layout and on the
    // economy.
    for (const char* member : {"size", "x", "y", "z"}) EXPECT_TRUE(fresh.at("camera").contains(member)) << member;
    for (const char* member : {"money", "production", "level", "progress"})
        EXPECT_TRUE(fresh.at("texts").at(member).is_string()) << member;

    const Json& open = script.Answer(answers, "open tile");
    // An open tile answers with a point inside the 1080 by 1920 screen, so it can be passed on to
    // pointer commands. A closed tile is no error: it answers ok with shown false.
    EXPECT_EQ(open.at("shown"), true);
    EXPECT_GT(open.at("x").get<double>(), 0.0);
    EXPECT_LT(open.at("x").get<double>(), 1080.0);
    EXPECT_GT(open.at("y").get<double>(), 0.0);
    EXPECT_LT(open.at("y").get<double>(), 1920.0);
    EXPECT_EQ(script.Answer(answers, "closed tile").at("shown"), false);

    const Json& merged = script.Answer(answers, "merged");
    const Json& board = merged.at("board").at("tiles");
    EXPECT_EQ(board[16], 0);
    EXPECT_EQ(board[17], 2);
    EXPECT_EQ(std::count(board.begin(), board.end(), Json(1)), 4);
    EXPECT_EQ(merged.at("gameData").at("HighestPieceDiscovered"), 2);
    // The board on screen and the record to be saved must agree right after the merge, without
    // waiting for a save.
    EXPECT_EQ(merged.at("gameData").at("Board").at("Tiles"), board);

    const Json& back = script.Answer(answers, "back");
    const Json& popups = back.at("popups");
    EXPECT_NE(std::find(popups.begin(), popups.end(), Json("UIOfflineEarnings")), popups.end()) << popups;
    EXPECT_EQ(back.at("board").at("tiles")[17], 2);  // the quit before the relaunch saved the merge

    const Json& exported = script.Answer(answers, "exported").at("json");
    ASSERT_TRUE(exported.is_string());
    // The json member is a string holding the record's text, so it has to be parsed a second time.
    EXPECT_EQ(Json::parse(exported.get<std::string>()).at("HighestPieceDiscovered"), 2);
}

}  // namespace
