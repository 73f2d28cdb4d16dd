#pragma once

#include <cstddef>
#include <string>

#include "engine/Core/Component.h"
#include "engine/UI/Text.h"

namespace Ostrel::Games::Merge {

// An on-screen log of the application's focus and pause changes; each line also goes to the engine's log.
// The label keeps the last MaxLines of them: a game left running for weeks changes focus without end.
class UIDebug : public Engine::Component {
public:
    static constexpr size_t MaxLines = 100;
    Engine::Text* content = nullptr;

    void Log(const std::string& message);
};

}  // namespace Ostrel::Games::Merge
