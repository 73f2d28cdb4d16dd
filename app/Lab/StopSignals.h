#pragma once

#include <filesystem>

namespace App::Lab {

// SIGINT, SIGTERM and SIGHUP stop the lab cleanly: the scratch folder of the simulated game is removed, a report
// folder the run made and left empty is removed, the lab says it was stopped and exits with 128 + the signal.
class StopSignals {
public:
    // Installs the handlers; from now on a stop removes what was registered below.
    static void Install();
    // The scratch folder (removed with what is in it) and the report folder (removed only when the run made it
    // and it is still empty). Call after Install, before the folders are used.
    static void SetScratch(const std::filesystem::path& folder);
    static void SetReport(const std::filesystem::path& folder, bool createdByThisRun);
    // Player processes that a stop passes on to (--players), so none goes on writing after the lab has stopped.
    static void AddChild(int pid);
    static void RemoveChild(int pid);
};

}  // namespace App::Lab
