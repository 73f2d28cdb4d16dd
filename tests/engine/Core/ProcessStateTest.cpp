#include "engine/Core/ProcessState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Registered out of rank order, as files of different layers would be by the linker.
const Engine::ProcessState::Entry lowerLayer{"~test lower", Engine::ProcessState::Scope::Session,
                                             Engine::ProcessState::EngineRank, [] { Journal().push_back("lower"); }};
const Engine::ProcessState::Entry upperLayer{"~test upper", Engine::ProcessState::Scope::Session,
                                             Engine::ProcessState::GameRank, [] { Journal().push_back("upper"); }};
const Engine::ProcessState::Entry machine{"~test machine", Engine::ProcessState::Scope::Machine,
                                          Engine::ProcessState::SdkRank, [] { Journal().push_back("machine"); }};

// What a new session and a fresh process reset, and in which order.
TEST(ProcessStateTest, ASessionResetsItsScopeAFreshProcessBothAndUpperLayersGoFirst) {
    const struct {
        const char* call;
        void (*reset)();
        std::vector<std::string> journal;
    } cases[] = {
        {"NewSession", &Engine::ProcessState::NewSession, {"upper", "lower"}},
        {"FreshProcess", &Engine::ProcessState::FreshProcess, {"upper", "machine", "lower"}},
    };
    for (const auto& c : cases) {
        Journal().clear();
        c.reset();
        EXPECT_EQ(Journal(), c.journal) << c.call;
    }
}

}  // namespace
