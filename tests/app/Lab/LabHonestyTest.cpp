// The lab cleans up after itself when it is stopped and tells the truth about its report: a signal removes its
// scratch folder and every file of the run, a full disk or a link in the report folder ends in an error naming
// each file it could not write (none left cut or empty), a game that could not save fails the run, and a folder
// that cannot be written is refused before the simulation runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Lab/GreedyPlayer.h"
#include "app/Lab/LabReport.h"
#include "app/Lab/LabSandbox.h"
#include "app/Lab/PlayerSchedule.h"
#include "app/Lab/Simulation.h"
#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Namespaces.h"
#include "tests/support/Process.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

struct LabRunResult {
    int ExitCode = -1;
    std::string Stderr;
    double Seconds = 0;
    bool Skipped = false;  // no namespaces here for a full disk
};

constexpr int NoNamespaces = 77;

// In the child, before exec: a user and mount namespace of its own where folder is a file system of 4 KiB, so
// that the first save in it finds the disk full. Only system calls here: this runs between fork and exec.
void FullDiskAt(const char* folder, const char* uidMap, const char* gidMap) {
    if (!TestSupport::OwnNamespaces(CLONE_NEWNS, uidMap, gidMap)) ::_exit(NoNamespaces);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder, "tmpfs", 0, "size=4k") != 0)
        ::_exit(NoNamespaces);
}

// Runs the lab with TMPDIR set to tmp; when stopWith is set, sends it once the lab's scratch folder is there.
// With fullTmp, tmp is a full disk for the lab (its scratch folder is there, its report elsewhere).
LabRunResult RunLab(const std::vector<std::string>& args, const fs::path& tmp, int stopWith = 0, bool fullTmp = false) {
    const std::string tmpdir = tmp.string();
    const std::string uidMap = TestSupport::SelfMap(::getuid());
    const std::string gidMap = TestSupport::SelfMap(::getgid());
    TestSupport::WatchedRunSetup setup;
    setup.Environment = {"TMPDIR=" + tmpdir};
    setup.Deadline = std::chrono::seconds(60);
    if (fullTmp) setup.BeforeExec = [&] { FullDiskAt(tmpdir.c_str(), uidMap.c_str(), gidMap.c_str()); };
    if (stopWith != 0) {
        setup.Signal = stopWith;
        setup.SignalWhen = [&](const TestSupport::WatchedRun&) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(tmp, ec))
                if (entry.path().filename().string().rfind("ostrel-lab-", 0) == 0) {
                    // Well into the run: the store has been written in the scratch folder.
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    return true;
                }
            return false;
        };
    }
    const TestSupport::WatchedRun run = TestSupport::RunWatched(TestSupport::GameBinary(), args, setup);
    LabRunResult result;
    result.ExitCode = run.ExitCode;
    result.Stderr = run.Stderr;
    result.Seconds = run.Seconds;
    result.Skipped = fullTmp && result.ExitCode == NoNamespaces;
    return result;
}

// The folder's entries, sorted.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file a one-player report holds.
const char* const ReportNames[] = {
    "timeline.csv", "milestones.csv", "summary.md",       "plots.gp",          "sessions.csv",
    "days.csv",     "shop.csv",       "run.json",         "bands.csv",         "milestone_bands.csv",
    "coins.png",    "progress.png",   "coins-play.png",   "progress-play.png", "coins.svg",
    "progress.svg", "coins-play.svg", "progress-play.svg"};

class LabHonestyTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = TestSupport::ScratchDir("ostrel-lab-honesty");
        tmp = root / "tmp";
        fs::create_directories(tmp);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
    fs::path tmp;
};

TEST_F(LabHonestyTest, EachStopSignalRemovesTheScratchFolderAndTheEmptyReportFolderAndSaysSo) {
    const struct {
        int Signal;
        const char* Word;
    } cases[] = {{SIGINT, "interrupted"}, {SIGTERM, "terminated"}, {SIGHUP, "hang-up"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Word);
        const fs::path out = root / ("report-" + std::string(c.Word));
        const LabRunResult run = RunLab({"--simulate", "--days", "60", "--out", out.string()}, tmp, c.Signal);
        EXPECT_EQ(run.ExitCode, 128 + c.Signal) << run.Stderr;
        EXPECT_NE(run.Stderr.find(std::string("stopped (") + c.Word + ")"), std::string::npos) << run.Stderr;
        EXPECT_EQ(Entries(tmp), std::vector<std::string>{}) << "the scratch folder is gone";
        EXPECT_FALSE(fs::exists(out)) << "the report folder the run made, still empty, is gone";
    }
    // A report folder that was there before stays, with what it held.
    const fs::path kept = root / "kept";
    fs::create_directories(kept);
    std::ofstream(kept / "notes.txt") << "mine";
    const LabRunResult run = RunLab({"--simulate", "--days", "60", "--out", kept.string()}, tmp, SIGTERM);
    EXPECT_EQ(run.ExitCode, 128 + SIGTERM);
    EXPECT_EQ(Entries(kept), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(Entries(tmp), std::vector<std::string>{});
}

TEST_F(LabHonestyTest, AStopOfManyPlayersStopsEachOfThemToo) {
    const fs::path out = root / "players";
    const LabRunResult run =
        RunLab({"--simulate", "--players", "2", "--jobs", "2", "--days", "60", "--out", out.string()}, tmp, SIGTERM);
    EXPECT_EQ(run.ExitCode, 128 + SIGTERM) << run.Stderr;
    // The players end on the signal passed on to them, each removing its own scratch folder.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Entries(tmp).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Entries(tmp), std::vector<std::string>{}) << "no player goes on after the lab stopped";
}

TEST_F(LabHonestyTest, AFullDiskEndsInAnErrorNamingTheFileNeverInAReport) {
    // The CSV files are a few kilobytes; the plots are tens of kilobytes and get cut.
    const fs::path out = root / "full";
    LabRunResult run;
    {
        TestSupport::FileSizeLimit full(8000);
        run = RunLab({"--simulate", "--days", "1", "--out", out.string()}, tmp);
    }
    EXPECT_NE(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(run.Stderr.find("the report is in"), std::string::npos) << run.Stderr;
    EXPECT_NE(run.Stderr.find(out.string()), std::string::npos) << run.Stderr;
    EXPECT_NE(run.Stderr.find("disk full"), std::string::npos) << run.Stderr;
    // Too small for even the CSV files: that file is named.
    {
        TestSupport::FileSizeLimit full(500);
        run = RunLab({"--simulate", "--days", "1", "--out", (root / "fuller").string()}, tmp);
    }
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_NE(run.Stderr.find("cannot write " + (root / "fuller" / "timeline.csv").string()), std::string::npos)
        << run.Stderr;
}

TEST_F(LabHonestyTest, ALinkInTheReportFolderIsNeverWrittenThrough) {
    const fs::path out = root / "linked";
    fs::create_directories(out);
    const fs::path elsewhere = root / "precious.txt";
    std::ofstream(elsewhere) << "precious";
    fs::create_symlink(elsewhere, out / "timeline.csv");
    const LabRunResult run = RunLab({"--simulate", "--days", "1", "--out", out.string()}, tmp);
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_NE(run.Stderr.find((out / "timeline.csv").string()), std::string::npos) << run.Stderr;
    std::ifstream in(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    EXPECT_LT(run.Seconds, 1.0) << "refused before the run";
}

TEST_F(LabHonestyTest, AReportFolderThatCannotBeWrittenIsRefusedBeforeTheRun) {
    const LabRunResult run = RunLab({"--simulate", "--days", "30", "--out", "/proc"}, tmp);
    EXPECT_EQ(run.ExitCode, 2) << run.Stderr;
    EXPECT_NE(run.Stderr.find("cannot write in the folder '/proc'"), std::string::npos) << run.Stderr;
    EXPECT_EQ(run.Stderr.find("h of play"), std::string::npos) << "no simulation ran";
    EXPECT_LT(run.Seconds, 1.0);
    EXPECT_EQ(Entries(tmp), std::vector<std::string>{});
}

TEST_F(LabHonestyTest, AStopOfManyPlayersLeavesNoFileOfTheRun) {
    const struct {
        const char* Name;
        bool FolderThereBefore;
    } cases[] = {{"made-by-the-run", false}, {"there-before", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path out = root / c.Name;
        if (c.FolderThereBefore) {
            fs::create_directories(out / "seed-2");
            std::ofstream(out / "notes.txt") << "mine";
            std::ofstream(out / "seed-2" / "mine.txt") << "mine";
        }
        const LabRunResult run = RunLab(
            {"--simulate", "--players", "8", "--jobs", "4", "--days", "60", "--out", out.string()}, tmp, SIGTERM);
        EXPECT_EQ(run.ExitCode, 128 + SIGTERM) << run.Stderr;
        EXPECT_EQ(Entries(tmp), std::vector<std::string>{}) << "every player's scratch folder is gone";
        if (c.FolderThereBefore) {
            EXPECT_EQ(Entries(out), (std::vector<std::string>{"notes.txt", "seed-2"}));
            EXPECT_EQ(Entries(out / "seed-2"), std::vector<std::string>{"mine.txt"});
        } else {
            EXPECT_FALSE(fs::exists(out)) << "left: " << ::testing::PrintToString(Entries(out));
        }
    }
}

// Each file of the report is either this run's whole file or absent and named, whatever the disk held before.
TEST_F(LabHonestyTest, AFullDiskNamesEveryFileItCouldNotWriteAndLeavesNoneCutEmptyOrOld) {
    const fs::path reference = root / "reference";
    const std::vector<std::string> args = {"--simulate", "--days", "1", "--seed", "5", "--out"};
    auto with = [&](const fs::path& out) {
        std::vector<std::string> a = args;
        a.push_back(out.string());
        return a;
    };
    ASSERT_EQ(RunLab(with(reference), tmp).ExitCode, 0);
    // 8000 bytes take every table and no picture; 3500 not the timeline either, from which the rest is drawn.
    for (const rlim_t limit : {rlim_t{8000}, rlim_t{3500}}) {
        SCOPED_TRACE(limit);
        const fs::path out = root / ("full-" + std::to_string(limit));
        fs::create_directories(out);
        for (const char* name : ReportNames) std::ofstream(out / name) << "an earlier run's";
        LabRunResult run;
        {
            TestSupport::FileSizeLimit full(limit);
            run = RunLab(with(out), tmp);
        }
        EXPECT_EQ(run.ExitCode, 1) << run.Stderr;
        EXPECT_EQ(run.Stderr.find("the report is in"), std::string::npos) << run.Stderr;
        int missing = 0;
        for (const char* name : ReportNames) {
            SCOPED_TRACE(name);
            const bool named = run.Stderr.find("cannot write " + (out / name).string() + ": ") != std::string::npos;
            if (fs::exists(out / name)) {
                EXPECT_FALSE(named) << run.Stderr;
                EXPECT_EQ(ReadFile(out / name), ReadFile(reference / name)) << "this run's file, whole";
            } else {
                ++missing;
                EXPECT_TRUE(named) << run.Stderr;
            }
        }
        EXPECT_GE(missing, 8) << "no picture fits";
        for (const std::string& name : Entries(out))
            EXPECT_NE(name.rfind(".ostrel-lab-", 0), 0u) << name << " is a temporary left behind";
    }
}

// The simulated game's saves, counted in the same process: none fails on a healthy disk; on a full one they do,
// and the report says so.
TEST_F(LabHonestyTest, TheSimulationCountsTheSavesThatFailedAndTheReportFlagsThem) {
    const std::string dataDirectory = Engine::Application::DataDirectory();
    const char* zone = std::getenv("TZ");
    const std::optional<std::string> savedZone = zone ? std::optional<std::string>(zone) : std::nullopt;
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full disk" : "healthy disk");
        App::Lab::SimulationResult result;
        {
            const Engine::LogCapture log;
            App::Lab::LabSandbox sandbox(App::Lab::LabSandbox::DefaultStart(), 1);
            ASSERT_TRUE(sandbox.Ready());
            App::Lab::SimulationSettings settings;
            settings.schedule = *App::Lab::PlayerSchedule::ForKind("idle");
            settings.start = App::Lab::LabSandbox::DefaultStart();
            App::Lab::GreedyPlayer player(App::Lab::AdPolicy::None, 1);
            App::Lab::Simulation simulation(settings, player);
            std::optional<TestSupport::FileSizeLimit> limit;
            if (full) limit.emplace(1000);
            result = simulation.Run();
        }
        EXPECT_GT(result.saves, 10);
        if (full) {
            EXPECT_GT(result.failedSaves, result.saves / 2);
        } else {
            EXPECT_EQ(result.failedSaves, 0);
        }
        const App::Lab::LabReport report(root, App::Lab::RunDescription{"idle", "none", 1, 1, "", ""}, result);
        EXPECT_EQ(
            report.Summary().find("**The game could not save**: " + std::to_string(result.failedSaves) + " of its " +
                                  std::to_string(result.saves) + " saves failed") != std::string::npos,
            full)
            << report.Summary();
        const nlohmann::json run = nlohmann::json::parse(report.RunJson());
        EXPECT_EQ(run["failedSaves"], result.failedSaves);
    }
    Engine::Clock::UseSystemClock();
    Engine::Application::SetDataDirectory(dataDirectory);
    Engine::PlayerPrefs::Reload();
    if (savedZone)
        ::setenv("TZ", savedZone->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST_F(LabHonestyTest, AGameThatCannotSaveFailsTheRunAndItsReportCannotBeCompared) {
    const fs::path out = root / "unsaved";
    const LabRunResult run = RunLab({"--simulate", "--days", "1", "--out", out.string()}, tmp, 0, true);
    if (run.Skipped) GTEST_SKIP() << "no user and mount namespaces here for a full disk";
    EXPECT_EQ(run.ExitCode, 1) << run.Stderr;
    EXPECT_NE(run.Stderr.find("ostrel-merge: the simulated game could not save: "), std::string::npos) << run.Stderr;
    EXPECT_NE(run.Stderr.find(" saves failed in its scratch folder " + (tmp / "ostrel-lab-").string()),
              std::string::npos)
        << run.Stderr;
    EXPECT_EQ(run.Stderr.find("the report is in"), std::string::npos) << run.Stderr;
    EXPECT_NE(ReadFile(out / "summary.md").find("**The game could not save**"), std::string::npos);
    const nlohmann::json report = nlohmann::json::parse(ReadFile(out / "run.json"), nullptr, false);
    ASSERT_TRUE(report.is_object());
    EXPECT_GT(report.value("failedSaves", 0), 0);

    const TestSupport::ProcessResult compared = TestSupport::RunProcess(
        TestSupport::GameBinary(), {"--compare", out.string(), out.string(), "--out", (root / "compared").string()});
    EXPECT_EQ(compared.ExitCode, 2) << compared.Stderr;
    EXPECT_NE(compared.Stderr.find("'" + out.string() + "' was played by a game that could not save"),
              std::string::npos)
        << compared.Stderr;
}

}  // namespace
