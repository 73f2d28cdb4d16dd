/*
 * Routes clipboard text to installed handlers, or to a string kept in memory when there are none.
 */
#include "engine/Platform/Clipboard.h"

#include "engine/Core/ProcessState.h"

namespace Engine {

namespace {
struct ClipboardState {
    Clipboard::Setter setter;
    Clipboard::Getter getter;
    std::string text;
};

ClipboardState& State() {
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static ClipboardState state;
    return state;
}
}  // namespace

void Clipboard::SetText(const std::string& text) {
    if (State().setter)
        State().setter(text);
    else
        State().text = text;
}

std::string Clipboard::Text() {
    return State().getter ? State().getter() : State().text;
}

void Clipboard::SetHandlers(Setter setter, Getter getter) {
    // Passing empty functions brings back the in-memory text.
    State().setter = std::move(setter);
    State().getter = std::move(getter);
}

void Clipboard::Reset() {
    // Drops the remembered text along with both handlers.
    State() = ClipboardState{};
}

namespace {
const ProcessState::Entry clipboardReset{"clipboard", ProcessState::Scope::Machine, ProcessState::EngineRank,
                                         &Clipboard::Reset};
}  // namespace

}  // namespace Engine
