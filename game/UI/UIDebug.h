#pragma once

#include <string>

#include "engine/Core/Component.h"
#include "engine/UI/Text.h"

namespace Ostrel::Games::Merge {

// An on-screen log of the application's focus and pause changes; each line also goes to the engine's log.
class UIDebug : public Engine::Component {
public:
    Engine::Text* content = nullptr;

    void Log(const std::string& message);
};

}  // namespace Ostrel::Games::Merge
