#pragma once

#include "engine/Core/Component.h"

namespace Ostrel::Games::Merge {

// The keys of the desktop player: M mutes and unmutes effects and music together (through the settings'
// switches), F3 shows and hides the on-screen debug log. A phone has neither; its input never reports them.
class DesktopKeys : public Engine::Component {
public:
    void Update() override;
};

}  // namespace Ostrel::Games::Merge
