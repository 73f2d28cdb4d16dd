#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

struct ProcessResult {
    int ExitCode = -1;
    std::string Stdout;
    std::string Stderr;
};

// Runs a program directly (no shell) with the given arguments and standard input; collects its output.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "");

// A run watched while it goes: the test prepares the child between fork and exec, feeds its input, and may
// send it a signal when what it has seen so far asks for one.
struct WatchedRun {
    int ExitCode = -1;
    int DiedOf = 0;  // the signal that ended the process, or 0 when it exited
    std::string Stdout;
    std::string Stderr;
    bool Killed = false;  // still running at the deadline, so killed
    bool Signalled = false;
    double Seconds = 0;  // from the start to the end of the process
    // From the last output on standard output (or the signal, when later) to the end of the process.
    double SecondsAfterLastAnswer = 0;
};

struct WatchedRunSetup {
    std::string Input;                     // written at once (it must fit in the pipe)
    bool InputOpenUntilSignal = false;     // otherwise standard input ends after Input
    std::vector<std::string> Environment;  // NAME=VALUE added for the child
    // In the child before exec (only system calls there; _exit on failure).
    std::function<void()> BeforeExec;
    // Looked at after each output and at least every 10 ms; the first time it returns true, Signal is sent.
    std::function<bool(const WatchedRun&)> SignalWhen;
    int Signal = 0;
    std::chrono::seconds Deadline{30};
};

WatchedRun RunWatched(const std::string& program, const std::vector<std::string>& args, const WatchedRunSetup& setup);

// The game's executable in this build.
std::string GameBinary();

}  // namespace TestSupport
