#pragma once

#include <signal.h>

#include <cstdint>
#include <filesystem>

namespace App::Lab {

// SIGINT, SIGTERM and SIGHUP stop the lab cleanly, leaving no file of the stopped run: the processes it started
// are stopped and waited for, the scratch folder of the simulated game is removed, and so are the lab's
// temporaries in the report folder, the report files the run wrote (or was replacing), the players' folders of
// --players and a report folder the run made, when nothing else is in it. The lab says it was stopped and exits
// with 128 + the signal.
class StopSignals {
public:
    // Installs the handlers; from now on a stop removes what was registered below.
    static void Install();
    // The scratch folder (removed with what is in it) and the report folder. Call after Install, before the
    // folders are used.
    static void SetScratch(const std::filesystem::path& folder);
    static void SetReport(const std::filesystem::path& folder, bool createdByThisRun);
    // A file this run is about to put in place: a stop removes it. The first MaxReportFiles are kept.
    static void AddReportFile(const std::filesystem::path& file);
    static constexpr int MaxReportFiles = 32;
    // --players: the report folder's seed-S folders for S from firstSeed on, count of them started so far. A stop
    // removes the lab's files in them (each player's report, whole or not, and its lab.log), then the folders.
    static void SetPlayerFolders(uint32_t firstSeed, int count);
    // Processes that a stop passes on to (the players, gnuplot), and waits for, so that none goes on writing
    // after the lab has cleared its files away.
    static void AddChild(int pid);
    static void RemoveChild(int pid);

    // Holds the stop signals back while it lives, so that a step and its registration above happen together.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        // The signal mask from before, for a process started meanwhile.
        const sigset_t& Previous() const { return previous; }

    private:
        sigset_t previous;
    };
};

}  // namespace App::Lab
