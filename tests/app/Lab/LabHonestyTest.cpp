// The lab cleans up after itself when it is stopped and tells the truth about its report: a signal removes its
// scratch folder, a full disk or a link in the report folder ends in an error naming the file, and a folder that
// cannot be written is refused before the simulation runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/Process.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

struct LabRunResult {
    int ExitCode = -1;
    std::string Stderr;
    double Seconds = 0;
};

// Runs the lab with TMPDIR set to tmp; when stopWith is set, sends it once the lab's scratch folder is there.
LabRunResult RunLab(const std::vector<std::string>& args, const fs::path& tmp, int stopWith = 0) {
    LabRunResult result;
    int err[2];
    if (::pipe(err) != 0) return result;
    const std::string binary = TestSupport::GameBinary();
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string tmpdir = tmp.string();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("TMPDIR", tmpdir.c_str(), 1);
        ::dup2(err[1], 2);
        ::close(err[0]);
        ::close(err[1]);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(err[1]);
    bool stopped = stopWith == 0;
    char buffer[4096];
    for (;;) {
        if (!stopped) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(tmp, ec))
                if (entry.path().filename().string().rfind("ostrel-lab-", 0) == 0) stopped = true;
            if (stopped) {
                // Well into the run: the store has been written in the scratch folder.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                ::kill(pid, stopWith);
            }
        }
        pollfd fd{err[0], POLLIN, 0};
        if (::poll(&fd, 1, 10) > 0) {
            const ssize_t n = ::read(err[0], buffer, sizeof buffer);
            if (n <= 0) break;
            result.Stderr.append(buffer, static_cast<size_t>(n));
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
            ::kill(pid, SIGKILL);
            break;
        }
    }
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    return names;
}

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

}  // namespace
