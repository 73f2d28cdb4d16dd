/*
 * Prefixes a message for the engine's log and appends it unprefixed, on a new line, to the
 * on-screen text if there is one.
 */
#include "game/UI/UIDebug.h"

#include "engine/Core/Log.h"

namespace Ostrel::Games::Merge {

void UIDebug::Log(const std::string& message) {
    Engine::Log::Info("MERGE: " + message);
    if (content) content->SetText(content->GetText() + "\n" + message);
}

}  // namespace Ostrel::Games::Merge
