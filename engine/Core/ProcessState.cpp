#include "engine/Core/ProcessState.h"

#include <algorithm>
#include <string_view>
#include <tuple>

namespace Engine {

namespace {

struct Registered {
    const char* name;
    ProcessState::Scope scope;
    int rank;
    void (*reset)();
};

// Built on first use: entries register during static initialisation, in no order the language fixes.
std::vector<Registered>& Entries() {
    static std::vector<Registered> entries;
    return entries;
}

void ResetScopes(bool machineToo) {
    for (const Registered& e : Entries())
        if (e.scope == ProcessState::Scope::Session || machineToo) e.reset();
}

}  // namespace

ProcessState::Entry::Entry(const char* name, Scope scope, int rank, void (*reset)()) {
    std::vector<Registered>& entries = Entries();
    const Registered added{name, scope, rank, reset};
    // Kept sorted, so that the order never depends on the order the linker laid out the files in.
    const auto before = [](const Registered& a, const Registered& b) {
        return std::tuple(a.rank, std::string_view(a.name)) < std::tuple(b.rank, std::string_view(b.name));
    };
    entries.insert(std::upper_bound(entries.begin(), entries.end(), added, before), added);
}

void ProcessState::NewSession() {
    ResetScopes(false);
}

void ProcessState::FreshProcess() {
    ResetScopes(true);
}

std::vector<std::string> ProcessState::Names(Scope scope) {
    std::vector<std::string> names;
    for (const Registered& e : Entries())
        if (e.scope == scope) names.emplace_back(e.name);
    return names;
}

}  // namespace Engine
