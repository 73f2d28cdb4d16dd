#pragma once

#include <string>
#include <vector>

namespace Engine {

// The state a process keeps outside any world (managers, facades, the phone-SDK stand-ins, input, time): each
// piece is kept by its owner, which registers here once how to put it back as a new process finds it. A new game
// session and a test's fresh start each make one call, so a piece added later cannot be left out of either.
class ProcessState {
public:
    enum class Scope {
        // The program's own memory, gone when the game quits: a new session in the same process starts without
        // it (the console's relaunch, the lab's next visit).
        Session,
        // What the program finds around it and a quit leaves as it was: the data folder, platform and clock it
        // runs with, the device's store and services, the sandbox ad network's scripted fill, the random
        // stream the lab's player lives on across visits. Only a fresh process on a fresh machine (a test's
        // set-up) puts it back.
        Machine,
    };

    // One piece's reset, declared at namespace scope in its owner's file. Lower ranks reset first; a layer
    // registers a lower rank than the layers it uses, so that what it holds lets go before what it holds on to.
    struct Entry {
        Entry(const char* name, Scope scope, int rank, void (*reset)());
    };
    // Ranks by layer.
    static constexpr int GameRank = 10, ThirdpartiesRank = 20, FrameworkRank = 30, SdkRank = 40, EngineRank = 50;

    // A new game session: every Session piece back as a new process has it.
    static void NewSession();
    // A fresh process on a fresh machine: every piece of both scopes.
    static void FreshProcess();
    // The pieces of a scope, in the order they are reset.
    static std::vector<std::string> Names(Scope scope);
};

}  // namespace Engine
