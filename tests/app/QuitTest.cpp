// Quitting never waits on the network or a picture: the game saves first, then gives downloads and decodes a
// moment and leaves without them; a stop signal quits the same way. Each case runs the game's executable and
// measures from its last answer (the end of its input) to its exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Core/Application.h"
#include "engine/Platform/PlayerPrefs.h"
#include "game/GameData.h"
#include "ostrel/Persistence/JsonSerialization.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Namespaces.h"
#include "tests/support/Process.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

struct TimedRun {
    int ExitCode = -1;
    std::string Stdout;
    std::string Stderr;
    double SecondsAfterLastAnswer = 0;  // from the last answer line (or the stop signal) to the end of the process
    bool Killed = false;                // still running at the deadline
    bool Skipped = false;               // the isolated resolver could not be set up here
    int DiedOf = 0;                     // the signal that ended the process, or 0 when it exited
};

// A stop signal sent once the run shows Awaited on standard output or error; standard input stays open until then.
struct StopAfter {
    int Signal = 0;
    std::string Awaited;
    std::vector<std::string> Environment;  // NAME=VALUE for the game
};

constexpr int NoNamespaces = 77;

// In the child, before exec: a user, network and mount namespace of its own, where the loopback is up, a UDP
// socket on 127.0.0.1:53 takes every name lookup and never answers, and /etc/resolv.conf names only it. Only
// system calls here: this runs between fork and exec.
void IsolateResolver(const char* resolvConf, const char* uidMap, const char* gidMap) {
    if (!TestSupport::OwnNamespaces(CLONE_NEWNET | CLONE_NEWNS, uidMap, gidMap)) ::_exit(NoNamespaces);
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq lo{};
    std::strcpy(lo.ifr_name, "lo");
    if (s < 0 || ::ioctl(s, SIOCGIFFLAGS, &lo) != 0) ::_exit(NoNamespaces);
    lo.ifr_flags |= IFF_UP;
    if (::ioctl(s, SIOCSIFFLAGS, &lo) != 0) ::_exit(NoNamespaces);
    sockaddr_in dns{};
    dns.sin_family = AF_INET;
    dns.sin_port = htons(53);
    dns.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Left open across exec: lookups reach it and wait for an answer that never comes.
    if (::bind(s, reinterpret_cast<sockaddr*>(&dns), sizeof dns) != 0) ::_exit(NoNamespaces);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(resolvConf, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
        ::_exit(NoNamespaces);
}

TimedRun RunGame(const std::vector<std::string>& args, const std::string& input, const std::string& resolvConf = "",
                 const StopAfter& stop = {}) {
    const std::string uidMap = TestSupport::SelfMap(::getuid());
    const std::string gidMap = TestSupport::SelfMap(::getgid());
    TestSupport::WatchedRunSetup setup;
    setup.Input = input;
    setup.InputOpenUntilSignal = stop.Signal != 0;
    setup.Environment = stop.Environment;
    if (!resolvConf.empty())
        setup.BeforeExec = [&] { IsolateResolver(resolvConf.c_str(), uidMap.c_str(), gidMap.c_str()); };
    if (stop.Signal != 0) {
        setup.Signal = stop.Signal;
        setup.SignalWhen = [&](const TestSupport::WatchedRun& r) {
            return r.Stdout.find(stop.Awaited) != std::string::npos || r.Stderr.find(stop.Awaited) != std::string::npos;
        };
    }
    const TestSupport::WatchedRun r = TestSupport::RunWatched(TestSupport::GameBinary(), args, setup);
    TimedRun run;
    run.ExitCode = r.ExitCode;
    run.Stdout = r.Stdout;
    run.Stderr = r.Stderr;
    run.SecondsAfterLastAnswer = r.SecondsAfterLastAnswer;
    run.Killed = r.Killed;
    run.DiedOf = r.DiedOf;
    run.Skipped = !resolvConf.empty() && run.ExitCode == NoNamespaces;
    return run;
}

class QuitTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestSupport::ScratchDir("ostrel-quit");
        fs::create_directories(dir);
    }
    void TearDown() override {
        Engine::Application::ResetForTests();
        Engine::PlayerPrefs::Reload();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // A played game imported, a few frames run, then the end of input: the game quits (and saves).
    TimedRun PlayAndQuit(const std::string& remoteConfig, const std::string& resolvConf = "",
                         const std::string& more = "") {
        const std::string script =
            "import {\"Tutorial\":{\"State\":6},\"Economy\":{\"Coins\":4321.0}}\nrun 0.5\n" + more;
        return RunGame(
            {"--headless", "--console", "--data-dir", (dir / "data").string(), "--remote-config", remoteConfig}, script,
            resolvConf);
    }

    // The game as the quit saved it: the imported coins, and the moment of the save (the import has none).
    void ExpectSaved() {
        Engine::Application::ResetForTests();
        Engine::Application::SetDataDirectory((dir / "data").string());
        Engine::PlayerPrefs::Reload();
        const auto saved = Ostrel::Utils::JsonSerialization::LoadJSON<Ostrel::Games::Merge::GameData>();
        EXPECT_EQ(saved.Economy.Coins, 4321.0f);
        EXPECT_NE(saved.LastCloseDate, 0) << "saved at quit";
    }

    // A played game in the store, with two pieces of the first level side by side and no save by a quit yet.
    static void StorePlayedGame(const fs::path& folder) {
        Engine::Application::ResetForTests();
        Engine::Application::SetDataDirectory(folder.string());
        Engine::PlayerPrefs::Reload();
        Ostrel::Games::Merge::GameData played;
        played.Tutorial.State = Ostrel::Games::Merge::TutorialState::Done;
        played.Economy.Coins = 4321.0f;
        played.Board.Tiles[16] = 1;
        played.Board.Tiles[17] = 1;
        ASSERT_TRUE(Ostrel::Utils::JsonSerialization::SaveJSON(played));
    }

    static Ostrel::Games::Merge::GameData Stored(const fs::path& folder) {
        Engine::Application::ResetForTests();
        Engine::Application::SetDataDirectory(folder.string());
        Engine::PlayerPrefs::Reload();
        return Ostrel::Utils::JsonSerialization::LoadJSON<Ostrel::Games::Merge::GameData>();
    }

    static void ExpectQuick(const TimedRun& run) {
        EXPECT_FALSE(run.Killed) << "the game did not end";
        EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
        EXPECT_LT(run.SecondsAfterLastAnswer, 1.0) << run.Stderr;
    }

    fs::path dir;
};

TEST_F(QuitTest, AFifoAsTheConfigurationNeitherBlocksNorDelaysQuitting) {
    const fs::path fifo = dir / "config.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer, ever
    // The refusal is answered at once; waiting for it keeps a loaded machine from quitting before it came.
    const TimedRun run = PlayAndQuit("file://" + fifo.string(), "", "downloads wait 5\n");
    ExpectQuick(run);
    EXPECT_NE(run.Stderr.find("not a regular file"), std::string::npos) << run.Stderr;
    ExpectSaved();
}

TEST_F(QuitTest, AResolverThatNeverAnswersDoesNotDelayQuitting) {
    const fs::path resolvConf = dir / "resolv.conf";
    std::ofstream(resolvConf) << "nameserver 127.0.0.1\noptions timeout:30 attempts:5\n";
    const TimedRun run =
        PlayAndQuit("http://config.ostrel-silent-resolver.test/config.json", resolvConf.string(), "downloads\n");
    if (run.Skipped) GTEST_SKIP() << "no user and network namespaces here to give the game a silent resolver";
    ExpectQuick(run);
    EXPECT_NE(run.Stdout.find("\"inFlight\":"), std::string::npos) << run.Stdout;
    EXPECT_EQ(run.Stdout.find("\"inFlight\":0"), std::string::npos)
        << "the lookup is under way at quit: " << run.Stdout;
    EXPECT_EQ(run.Stderr.find("RemoteConfig: fetching"), std::string::npos) << "the lookup was still waiting";
    ExpectSaved();
}

// A progressive JPEG of a megapixel with far more scans than any picture of ours: each scan is one more pass over
// the whole picture, which takes a decoder many seconds.
std::string JpegOfManyScans(int scans) {
    std::string j("\xFF\xD8", 2);
    j += std::string("\xFF\xC2\x00\x0B\x08\x04\x00\x04\x00\x01\x01\x11\x00", 13);  // 1024 x 1024, one component
    j += std::string("\xFF\xC4\x00\x14\x00\x01", 6) + std::string(15, '\0') + std::string("\x00", 1);  // DC table
    for (int n = 0; n < scans; ++n) j += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00\x00", 11);
    return j + "\xFF\xD9";
}

TEST_F(QuitTest, APictureThatWouldDecodeForSecondsIsRefusedAndDoesNotDelayQuitting) {
    TestSupport::LocalHttpServer server;
    server.Serve("/slow.jpg", JpegOfManyScans(100'000), "image/jpeg");
    server.Serve(
        "/config.json",
        R"({"crossPromo":{"gameName":"Slow","imageURL":")" + server.URL("/slow.jpg") + R"(","gameID":"com.x"}})",
        "application/json");
    const TimedRun run = PlayAndQuit(server.URL("/config.json"), "", "downloads wait 10\n");
    ExpectQuick(run);
    ExpectSaved();
    EXPECT_GE(server.Hits("/slow.jpg"), 1) << "the picture was fetched (by each launch)";
    EXPECT_NE(run.Stderr.find("more than 100 scans"), std::string::npos) << run.Stderr;
}

// Every stop signal quits as quit does, in every mode: the game saves, downloads get their moment, and the
// process exits with 128 + the signal instead of dying of it. The console's merge exists only in the running
// game until that save; the save at quit is the one that sets the moment of closing.
TEST_F(QuitTest, EachStopSignalSavesTheGameFirstInEveryMode) {
    const std::vector<std::string> noDisplay{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    const struct {
        const char* Mode;
        std::vector<std::string> Args;
        std::string Input;
        std::string Awaited;
        bool Merged;
    } modes[] = {
        // Waiting for the next line.
        {"console", {"--headless", "--console"}, "drag 16 17\n", "{\"ok\":true", true},
        // In the middle of a command that would run frames for minutes.
        {"console running", {"--headless", "--console"}, "drag 16 17\nrun 100000\n", "{\"ok\":true", true},
        {"headless", {"--headless"}, "", "the main scene is up", false},
        {"headless with a frame budget", {"--headless", "--frames", "100000000"}, "", "the main scene is up", false},
        {"window player", {}, "", "first frame of the main scene drawn", false},
    };
    int runs = 0;
    for (const auto& mode : modes)
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(mode.Mode) + ", signal " + std::to_string(signal));
            const fs::path data = dir / ("data-" + std::to_string(++runs));
            StorePlayedGame(data);
            std::vector<std::string> args = mode.Args;
            args.insert(args.end(), {"--data-dir", data.string()});
            const TimedRun run = RunGame(args, mode.Input, "", {signal, mode.Awaited, noDisplay});
            EXPECT_FALSE(run.Killed) << "the game did not end";
            EXPECT_EQ(run.DiedOf, 0) << "it died of the signal";
            EXPECT_EQ(run.ExitCode, 128 + signal) << run.Stderr;
            const char* word = signal == SIGINT ? "interrupted" : signal == SIGHUP ? "hang-up" : "terminated";
            EXPECT_NE(run.Stderr.find(std::string("stopped (") + word + ")"), std::string::npos) << run.Stderr;
            const Ostrel::Games::Merge::GameData saved = Stored(data);
            EXPECT_NE(saved.LastCloseDate, 0) << "saved by the quit";
            EXPECT_GE(saved.Economy.Coins, 4321.0f);
            EXPECT_EQ(saved.Board.Tiles[17], mode.Merged ? 2 : 1);
            // Frames run before the signal lands may drop a box into the tile the dragged piece left.
            if (mode.Merged)
                EXPECT_TRUE(saved.Board.Tiles[16] == 0 || saved.Board.Tiles[16] >= 100) << saved.Board.Tiles[16];
            else
                EXPECT_EQ(saved.Board.Tiles[16], 1);
        }
}

}  // namespace
