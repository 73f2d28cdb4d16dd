#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace TestSupport {

// One run of the executable's console: what the process did, and its answers parsed.
struct ConsoleRun {
    ProcessResult Process;
    // One for each line of standard output; a line that is not valid JSON fails the test and stands as null.
    std::vector<nlohmann::json> Answers;
};

// Runs `ostrel-merge --headless --console --data-dir DATADIR ARGS...` over the commands, one a line.
ConsoleRun RunConsoleIn(const std::filesystem::path& dataDir, const std::vector<std::string>& commands,
                        const std::vector<std::string>& args = {});

// The same in a scratch data folder of its own (see ScratchDir), removed afterwards.
ConsoleRun RunConsole(const std::string& scratchName, const std::vector<std::string>& commands,
                      const std::vector<std::string>& args = {});

}  // namespace TestSupport
