#pragma once

#include <string>
#include <vector>

namespace TestSupport {

struct ProcessResult {
    int ExitCode = -1;
    std::string Stdout;
    std::string Stderr;
};

// Runs a program directly (no shell) with the given arguments and standard input; collects its output.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, const std::string& input = "");

// The game's executable in this build.
std::string GameBinary();

}  // namespace TestSupport
