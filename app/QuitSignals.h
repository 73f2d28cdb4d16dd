#pragma once

namespace App {

// SIGINT, SIGTERM and SIGHUP quit the game the way its own quit does, so that it saves before it ends. The
// handler only records the signal and makes a pipe readable: the loops of the player, the headless run and the
// console look at Requested() between frames and commands, and the console's wait for input also wakes on
// WakeDescriptor(). The run then exits with 128 + the signal.
class QuitSignals {
public:
    // Installs the handlers; a signal ignored from the start (nohup) stays ignored. Called before SDL starts,
    // which then leaves these signals to us.
    static void Install();
    // A stop signal has come.
    static bool Requested();
    // The first one that came, or 0.
    static int Signal();
    // Readable from the first stop signal on, for poll(); -1 when there is none.
    static int WakeDescriptor();
    // "interrupted", "terminated" or "hang-up".
    static const char* Describe(int signal);
};

}  // namespace App
