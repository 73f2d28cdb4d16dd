/*
 * Runs the built game through its text console and checks how it copes with extreme saves, damaged
 * stores, failed writes and malformed input. A test queues commands in a ConsoleScript, Run feeds
 * them to a new process on the test's own data folder, and the answers are looked up by label.
 * That folder outlives the process, so a second Run within one test meets what the first left
 * there. Tests that need a store the console cannot produce write it in this process or on disk
 * first, to the same folder, before they call Run.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include "app/Console.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Core/Application.h"
#include "engine/Platform/PlayerPrefs.h"
#include "game/GameData.h"
#include "ostrel/Persistence/EncryptionHelper.h"
#include "ostrel/Persistence/JsonSerialization.h"
#include "tests/support/ConsoleRun.h"
#include "tests/support/ConsoleScript.h"
#include "tests/support/FileSizeLimit.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// Dates in a save are counted in ticks of 100 nanoseconds. Unix time becomes such a date by
// multiplying, then adding UnixEpochTicks: 1,700,000,000 s gives 17,000,000,000,000,000 +
// 116,444,736,000,000,000 = 133,444,736,000,000,000.
constexpr int64_t TicksPerSecond = 10'000'000;
constexpr int64_t UnixEpochTicks = 116'444'736'000'000'000;
constexpr int64_t StartUnix = 1'700'000'000;

// The game as a player or a file meets it: the real executable driven through its console.
class ConsoleHardeningTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the test's name, so tests do not see each other's stores. It is
        // emptied first because an aborted run never reaches TearDown.
        dir = fs::path(::testing::TempDir()) /
              ("ostrel-hardening-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Every answer line, each checked to be valid UTF-8 JSON (nlohmann's parser refuses anything else).
    std::vector<Json> Run(const std::vector<std::string>& commands, std::vector<std::string> extra = {}) {
        // The fixed seed keeps random choices the same between runs; extra arguments follow it.
        std::vector<std::string> args = {"--seed", "5"};
        args.insert(args.end(), extra.begin(), extra.end());
        TestSupport::ConsoleRun run = TestSupport::RunConsoleIn(dir / "data", commands, args);
        // Kept in the fixture so a test can search Stderr afterwards. The next Run overwrites it,
        // so check it before running again.
        result = run.Process;
        EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
        std::vector<Json> answers = std::move(run.Answers);
        EXPECT_EQ(answers.size(), commands.size()) << result.Stderr;
        // If the process ended early, the missing answers become null. Reading a field of one with
        // at() then throws and fails the test instead of reading past the end of the vector.
        answers.resize(commands.size());
        return answers;
    }
    std::vector<Json> Run(const TestSupport::ConsoleScript& script, std::vector<std::string> extra = {}) {
        return Run(script.Commands(), std::move(extra));
    }

    // Builds an import command. update() replaces whole top-level keys, so an extra "Tutorial"
    // would displace the one set here. dump() without an indent stays on one line, which a console
    // command must.
    static std::string Done(const Json& extra) {
        Json state = {{"Tutorial", {{"State", 6}}}};
        state.update(extra);
        return "import " + state.dump();
    }

    // Builds a full board of 40 zeros, then overwrites single places: {16, 10} puts code 10 on
    // tile 16. Indexes must stay within 0 to 39, since a larger one would make the JSON array
    // grow.
    static Json Tiles(std::initializer_list<std::pair<int, int>> codes) {
        Json tiles = Json::array();
        for (int i = 0; i < 40; ++i) tiles.push_back(0);
        for (const auto& [i, code] : codes) tiles[static_cast<size_t>(i)] = code;
        return tiles;
    }

    fs::path dir;
    TestSupport::ProcessResult result;
};

// The two pause and resume pairs happen while the popup is still open, each a fresh chance to pay
// the hour. A second payment would bring the balance to at least 691200, far over the upper limit
// of 350400 below.
TEST_F(ConsoleHardeningTest, APauseAfterTheOfflinePopupDoesNotPayTheSameAbsenceAgain) {
    // A level-10 piece makes 960 coins a second; an hour away pays a tenth of that: 345600.
    TestSupport::ConsoleScript script;
    script.Add(Done({{"Board", {{"Tiles", Tiles({{16, 10}})}}}}))
        .Add("relaunch 3600")
        .Add("text UIOfflineEarnings/offlineEarningsText", "earnings")
        .Add("pause 1")
        .Add("pause 0")
        .Add("pause 1")
        .Add("pause 0")
        .Add("state", "resumed")
        .Add("click UIOfflineEarnings/closeButton")
        .Add("run 1")
        .Add("state", "closed");
    const auto a = Run(script);
    EXPECT_EQ(script.Answer(a, "earnings").at("text"), "345.6k");
    const Json& open = script.Answer(a, "resumed").at("popups");
    // The popup has to survive the resumes, or the click on its close button would have nothing to
    // hit.
    EXPECT_NE(std::find(open.begin(), open.end(), "UIOfflineEarnings"), open.end());
    // Read a second after closing, while the piece goes on producing. That is why a range of five
    // seconds' income is allowed instead of an exact sum.
    const double paid = script.Answer(a, "closed").at("gameData").at("Economy").at("Coins").get<double>();
    EXPECT_GT(paid, 345600.0);
    EXPECT_LT(paid, 345600.0 + 960.0 * 5) << "the hour is paid once, not once per resume";
}

TEST_F(ConsoleHardeningTest, SavedNumbersAtTheirExtremesStayInRange) {
    // The counters start at the largest int, so the one merge and the one box tap that follow
    // would wrap them to a negative number if they were simply incremented.
    const int max = 2147483647;
    TestSupport::ConsoleScript script;
    script
        .Add(Done({{"HighestPieceDiscovered", -2147483648LL},
                   {"HighestFreeShopPiece", max},
                   {"LastCloseDate", -1},
                   {"Progress",
                    {{"Level", 99},
                     {"LevelProgress", max},
                     {"MergesDone", {{"Progress", max}, {"Milestone", 7}, {"Redeemed", -3}}},
                     {"BoxTapped", {{"Progress", max}}},
                     {"OpenedBoxes", {{"Progress", max}}}}},
                   {"Shop", {{"BoughtPieces", Json::array({max, max, max, -5})}, {"HighestSeenPiece", -2147483648LL}}},
                   {"Board", {{"Tiles", Tiles({{16, 1}, {17, 1}, {18, 99}, {21, 150}})}}}}),
             "import")
        .Add("drag 16 17")
        .Add("click UIBoard/boxButton")
        .Add("run 12")
        .Add("state", "state");
    const auto a = Run(script);
    // A refused import would leave a fresh game, and the comparisons below would then say nothing
    // about clamping.
    ASSERT_EQ(script.Answer(a, "import").at("ok"), true);
    ASSERT_EQ(script.Answer(a, "state").at("ok"), true);
    const Json& d = script.Answer(a, "state").at("gameData");
    EXPECT_EQ(d.at("Progress").at("MergesDone").at("Progress"), max) << "saturates instead of wrapping";
    // Values outside a range move to its nearest end: milestone 7 becomes 3, redeemed -3 becomes 0
    // and level 99 becomes 35.
    EXPECT_EQ(d.at("Progress").at("MergesDone").at("Milestone"), 3);
    EXPECT_EQ(d.at("Progress").at("MergesDone").at("Redeemed"), 0);
    EXPECT_EQ(d.at("Progress").at("BoxTapped").at("Progress"), max);
    EXPECT_EQ(d.at("Progress").at("Level"), 35);
    EXPECT_EQ(d.at("HighestPieceDiscovered"), 2) << "loaded as 0, then the merge made a 2";
    EXPECT_EQ(d.at("HighestFreeShopPiece"), 39);
    EXPECT_EQ(d.at("Shop").at("BoughtPieces").at(3), 0);
    // The lower end here is -4, not 0 as for the other negative numbers in this save.
    EXPECT_EQ(d.at("Shop").at("HighestSeenPiece"), -4);
    // Pieces and boxes have separate upper ends: 99 is cut to piece 39, while 150 is cut to 139
    // and so stays a box.
    EXPECT_EQ(script.Answer(a, "state").at("board").at("tiles").at(18), 39);
    EXPECT_EQ(script.Answer(a, "state").at("board").at("tiles").at(21), 139);
    EXPECT_NE(result.Stderr.find("brought into range"), std::string::npos);
}

// No play runs into debt and an import refuses one, but a save that holds one loads it as it is.
TEST_F(ConsoleHardeningTest, ADebtShowsWithItsSignAndSuffix) {
    // The float nearest to 3.4e38 is about 3.39999995e38. At 1e33 for each "d", and with digits
    // after the first decimal cut off, it reads 339999.9 and not 340000.
    const std::pair<float, const char*> cases[] = {
        {-3.4e38f, "-339999.9d"},  // the largest debt, as the largest fortune reads but signed
        {-1500.0f, "-1.5k"},
    };
    for (const auto& [coins, shown] : cases) {
        // The same folder that Run hands to the executable, so the record saved here is the one
        // the game loads.
        Engine::Application::SetDataDirectory((dir / "data").string());
        // From the second case on, the game started in the previous round has used this store too,
        // so it is read afresh before saving.
        Engine::PlayerPrefs::Reload();
        Ostrel::Games::Merge::GameData saved;
        saved.Tutorial.State = Ostrel::Games::Merge::TutorialState::Done;
        saved.Economy.Coins = coins;
        ASSERT_TRUE(Ostrel::Utils::JsonSerialization::SaveJSON(saved));
        Engine::PlayerPrefs::Reload();
        TestSupport::ConsoleScript script;
        script.Add("text UIBoard/moneyText", "money");
        EXPECT_EQ(script.Answer(Run(script), "money").at("text"), shown);
    }
    // The data folder is a setting of the whole test process. Without the reset, later tests would
    // inherit a path that TearDown deletes.
    Engine::Application::ResetForTests();
}

TEST_F(ConsoleHardeningTest, ABoostOfYearsAfterTheClockWentBackCountsAsThreeHours) {
    const int64_t now = StartUnix * TicksPerSecond + UnixEpochTicks;
    const int64_t tenYears = 10LL * 365 * 86400 * TicksPerSecond;
    TestSupport::ConsoleScript script;
    // The clock is set before the import, so the end date is judged against a known time.
    script.Add("clock set " + std::to_string(StartUnix))
        .Add(Done({{"DoubleProduction", {{"EndDate", now + tenYears}}}, {"Board", {{"Tiles", Tiles({{16, 3}})}}}}))
        .Add("run 2")
        .Add("state", "loaded")
        .Add("click UIBoard/doubleProductionButton")
        .Add("run 0.5")
        .Add("text UIDoubleProduction/timeLeftText", "time left")
        .Add("click UIDoubleProduction/closeButton")
        .Add("run 0.5")
        .Add("clock advance 10801")
        .Add("run 2")
        .Add("state", "later");
    const auto a = Run(script);
    // Read as a 64-bit integer because tick dates near 1.3e17 are beyond 2^53, where a double no
    // longer holds every whole number.
    const int64_t end = script.Answer(a, "loaded").at("gameData").at("DoubleProduction").at("EndDate").get<int64_t>();
    // The cut counts from the moment of reading, which may lie slightly after the set time, hence
    // three seconds of room above and none below.
    EXPECT_LE(end, now + (10800 + 3) * TicksPerSecond) << "cut back to three hours when read";
    EXPECT_GE(end, now + 10800 * TicksPerSecond);
    EXPECT_EQ(script.Answer(a, "loaded").at("hud").at("doubleProductionActive"), true);
    const std::string left = script.Answer(a, "time left").at("text");
    EXPECT_TRUE(left.rfind("02:59:", 0) == 0 || left == "03:00:00") << "the popup shows at most three hours: " << left;
    // The clock moves 10801 seconds, one more than three hours. An uncut boost would still have
    // almost ten years to go.
    EXPECT_EQ(script.Answer(a, "later").at("hud").at("doubleProductionActive"), false)
        << "over three hours later the boost is over";
}

using TestSupport::FileSizeLimit;

TEST_F(ConsoleHardeningTest, AScreenshotThatCannotBeWrittenIsAnError) {
    const std::string file = (dir / "shot.png").string();
    {
        TestSupport::ConsoleScript script;
        // On Linux /dev/full opens normally but refuses every write for lack of space, so the
        // error arises while writing and not while opening.
        script.Add("screenshot /dev/full", "full disk").Add("screenshot " + file, "good file");
        const auto a = Run(script);
        const Json& fullDisk = script.Answer(a, "full disk");
        EXPECT_EQ(fullDisk.at("ok"), false);
        EXPECT_NE(fullDisk.at("error").get<std::string>().find("No space left"), std::string::npos) << fullDisk;
        EXPECT_EQ(script.Answer(a, "good file").at("ok"), true) << "a good file still works";
        EXPECT_TRUE(fs::exists(file));
        // Removed so that the check after the next attempt cannot find this picture.
        fs::remove(file);
    }
    {
        // The limit lasts as long as this object, so the game has to be started inside the block.
        // Here the target is an ordinary file, which could be left behind half written.
        const FileSizeLimit full(4096);
        TestSupport::ConsoleScript script;
        script.Add("screenshot " + file, "screenshot");
        EXPECT_EQ(script.Answer(Run(script), "screenshot").at("ok"), false);
        EXPECT_FALSE(fs::exists(file)) << "no empty or cut picture is left";
    }
    // And from the command line: status 1.
    const auto cli = TestSupport::RunProcess(
        TestSupport::GameBinary(),
        {"--headless", "--frames", "3", "--data-dir", (dir / "data").string(), "--screenshot", "/dev/full"});
    // In console mode a failed screenshot is only an answer with ok false, and Run still expects
    // status 0. Without the console, the exit status has to carry the failure.
    EXPECT_EQ(cli.ExitCode, 1) << cli.Stderr;
    EXPECT_NE(cli.Stderr.find("No space left"), std::string::npos) << cli.Stderr;
    {
        const FileSizeLimit full(4096);
        const auto cut = TestSupport::RunProcess(
            TestSupport::GameBinary(),
            {"--headless", "--frames", "3", "--data-dir", (dir / "data").string(), "--screenshot", file});
        EXPECT_EQ(cut.ExitCode, 1) << cut.Stderr;
    }
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ConsoleHardeningTest, EveryAnswerIsValidUtf8AlsoForRawBytesInAnArgument) {
    // Neither byte can occur anywhere in valid UTF-8, so each counts as an error of its own.
    const std::string raw = "\xFF\xFE";
    const std::string file = (dir / (raw + ".png")).string();
    TestSupport::ConsoleScript script;
    script.Add("screenshot " + file, "screenshot").Add("text " + raw + "/x").Add("bogus" + raw, "bogus");
    // Two more kinds of bad sequence: C3 starts a two-byte character but 28 does not continue it,
    // and E2 82 is a three-byte character cut short.
    script.Add("click \xC3\x28").Add("tap \xE2\x82");
    const auto a = Run(script);
    ASSERT_EQ(script.Answer(a, "screenshot").at("ok"), true);
    // Two bad bytes give two replacement characters, EF BF BD each. Only the answer is changed;
    // the path used for writing keeps the raw bytes.
    EXPECT_EQ(script.Answer(a, "screenshot").at("file"), (dir / "\xEF\xBF\xBD\xEF\xBF\xBD.png").string())
        << "each bad byte becomes U+FFFD";
    EXPECT_TRUE(fs::exists(file)) << "the file keeps its real name";
    // Starts at 1 because answer 0 belongs to the screenshot, the only command here that succeeds.
    for (size_t i = 1; i < a.size(); ++i) EXPECT_EQ(a[i].at("ok"), false) << a[i];
    const Json& bogus = script.Answer(a, "bogus");
    EXPECT_NE(bogus.at("error").get<std::string>().find("bogus"), std::string::npos) << bogus;
}

TEST_F(ConsoleHardeningTest, ALineOverTheCapIsRefusedWithAClearErrorAndTheNextOneIsAnswered) {
    TestSupport::ConsoleScript script;
    // One byte over the cap is the shortest line that must be refused. Its remainder may not be
    // taken for further commands, as Run also checks that there is one answer per command.
    script.Add("state", "before").Add(std::string(App::Console::MaxLineBytes + 1, 'x'), "long").Add("run 0.1", "after");
    const auto a = Run(script);
    EXPECT_EQ(script.Answer(a, "before").at("ok"), true);
    const Json& tooLong = script.Answer(a, "long");
    EXPECT_EQ(tooLong.at("ok"), false);
    EXPECT_NE(tooLong.at("error").get<std::string>().find("longer than"), std::string::npos) << tooLong;
    EXPECT_EQ(script.Answer(a, "after").at("ok"), true);
}

TEST_F(ConsoleHardeningTest, AStoreThatIsNoRegularFileIsMovedAsideAndTheGameStarts) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const fs::path store = data / "com.ostrel.merge.prefs";
    // Opening a FIFO for reading normally blocks until a writer appears, so a game that treated it
    // as its store would hang at the start.
    ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0);
    TestSupport::ConsoleScript script;
    script.Add("state", "state");
    EXPECT_EQ(script.Answer(Run(script), "state").at("ok"), true);
    EXPECT_NE(result.Stderr.find("not a regular file"), std::string::npos) << result.Stderr;
    EXPECT_TRUE(fs::is_fifo(store.string() + ".corrupt-1"));

    // create_symlink throws if the name is taken, so this also relies on the first run having left
    // nothing at the store's path. Reading /dev/zero never reaches an end.
    fs::create_symlink("/dev/zero", store);
    EXPECT_EQ(script.Answer(Run(script), "state").at("ok"), true);
    // The link itself is moved, not its target, and the number goes up because .corrupt-1 is
    // taken.
    EXPECT_TRUE(fs::is_symlink(store.string() + ".corrupt-2"));
}

TEST_F(ConsoleHardeningTest, ADamagedSaveLoadsTheBackupAndADefaultedOneIsToldAndKept) {
    // Two saves: the first becomes the backup of the second. Then one character of the value changes.
    Engine::Application::SetDataDirectory((dir / "data").string());
    Engine::PlayerPrefs::Reload();
    Ostrel::Games::Merge::GameData saved;
    saved.Tutorial.State = Ostrel::Games::Merge::TutorialState::Done;
    saved.Economy.Coins = 111.0f;
    ASSERT_TRUE(Ostrel::Utils::JsonSerialization::SaveJSON(saved));
    saved.Economy.Coins = 222.0f;
    ASSERT_TRUE(Ostrel::Utils::JsonSerialization::SaveJSON(saved));
    // The stored string is needed exactly as written, to find it in the file further down.
    const std::string value = Engine::PlayerPrefs::GetString(Engine::Application::Identifier());
    Engine::PlayerPrefs::Reload();
    std::string damaged = value;
    // Picks a letter that surely differs from the present one. The length stays the same.
    damaged[10] = damaged[10] == 'A' ? 'B' : 'A';
    // The store file is plain text, one escaped entry a line: put the damaged value in.
    const fs::path store = dir / "data" / "com.ostrel.merge.prefs";
    std::string text;
    {
        std::ifstream in(store, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The tab before and the newline after make the search match a whole entry's value. The
    // replacement starts at at + 1 to leave the tab in place.
    const size_t at = text.find("\t" + value + "\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at + 1, value.size(), damaged);
    {
        std::ofstream out(store, std::ios::binary | std::ios::trunc);
        out << text;
    }
    TestSupport::ConsoleScript script;
    script.Add("text UIBoard/moneyText", "money");
    // 111 comes from the first save. 222 would mean the damaged record was accepted, and 0 a new
    // game.
    EXPECT_EQ(script.Answer(Run(script), "money").at("text"), "111") << "the backup, not a new game";
    EXPECT_NE(result.Stderr.find("integrity check fails"), std::string::npos) << result.Stderr;
    EXPECT_NE(result.Stderr.find("loaded from its backup"), std::string::npos) << result.Stderr;
    EXPECT_TRUE(fs::exists(store.string() + ".kept-1"));

    // A readable record with a field of the wrong type, as a file could hold it, unsealed: it loses to the intact
    // backup; without one it loads, told by name. Either way the original is kept.
    for (const bool withBackup : {true, false}) {
        SCOPED_TRACE(withBackup ? "with the backup" : "without a backup");
        // The first round leaves the backup in place, so it must go before the second can show the
        // record loading on its own.
        if (!withBackup) fs::remove(store.string() + ".backup");
        Engine::Application::SetDataDirectory((dir / "data").string());
        Engine::PlayerPrefs::Reload();
        // Properly encrypted, so that it can be read and the only thing wrong is Coins, a string
        // where a number belongs.
        const std::string defaulted = Ostrel::Utils::EncryptionHelper::Encrypt(
            R"({"Tutorial":{"State":6},"Economy":{"Coins":"12"},"Progress":{"Level":4}})");
        Engine::PlayerPrefs::SetString(Engine::Application::Identifier(), defaulted);
        // The seal in the store belongs to the earlier value. Left there, it would not match this
        // record, and the integrity check would decide instead of the field's type.
        Engine::PlayerPrefs::DeleteKey(Engine::Application::Identifier() + ".hmac");
        ASSERT_TRUE(Engine::PlayerPrefs::Save());
        Engine::PlayerPrefs::Reload();
        TestSupport::ConsoleScript both;
        both.Add("text UIBoard/moneyText", "money").Add("text UIBoard/levelText", "level");
        const std::vector<Json> a = Run(both);
        // The backup gives 111 coins and level 1, which the first save never changed. Without it,
        // only the bad field falls back, to 0, and level 4 is kept.
        EXPECT_EQ(both.Answer(a, "money").at("text"), withBackup ? "111" : "0");
        EXPECT_EQ(both.Answer(a, "level").at("text"), withBackup ? "1" : "4")
            << (withBackup ? "the backup's level" : "the rest of the record loads");
        EXPECT_NE(result.Stderr.find("Economy.Coins (not a number)"), std::string::npos) << result.Stderr;
        EXPECT_TRUE(fs::exists(store.string() + ".kept-2"));
    }
    Engine::Application::ResetForTests();
}

}  // namespace
