/*
 * Runs the game's console as a child process for tests, feeding it a script of commands and
 * parsing each output line as JSON. One entry point works in a given data folder, so that several
 * runs can share it; the other wraps it with a scratch folder.
 */
#include "tests/support/ConsoleRun.h"

#include <gtest/gtest.h>

#include <exception>
#include <sstream>
#include <system_error>

#include "tests/support/ScratchDir.h"

namespace TestSupport {

ConsoleRun RunConsoleIn(const std::filesystem::path& dataDir, const std::vector<std::string>& commands,
                        const std::vector<std::string>& args) {
    std::string script;
    for (const std::string& c : commands) script += c + "\n";
    std::vector<std::string> argv = {"--headless", "--console", "--data-dir", dataDir.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    ConsoleRun run;
    run.Process = RunProcess(GameBinary(), argv, script);
    std::istringstream lines(run.Process.Stdout);
    for (std::string line; std::getline(lines, line);) {
        try {
            run.Answers.push_back(nlohmann::json::parse(line));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not valid JSON (" << e.what() << "): " << line;
            // The null keeps later answers at the index of their output line. An empty line ends
            // up here too, since it is no valid JSON.
            run.Answers.push_back(nullptr);
        }
    }
    return run;
}

ConsoleRun RunConsole(const std::string& scratchName, const std::vector<std::string>& commands,
                      const std::vector<std::string>& args) {
    const std::filesystem::path dir = ScratchDir(scratchName);
    ConsoleRun run = RunConsoleIn(dir, commands, args);
    // With an error code remove_all reports failure without throwing, so a leftover folder does
    // not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return run;
}

}  // namespace TestSupport
