#pragma once

#include "engine/Core/Component.h"

namespace Ostrel::Games::Merge {

// The keys of the game: M mutes and unmutes effects and music together (through the settings' switches), F3
// shows and hides the on-screen debug log (both the desktop's only), and Escape, which is also the phone's
// back key, closes the topmost popup as its close button would.
class DesktopKeys : public Engine::Component {
public:
    void Update() override;

    // Clicks the close button of the topmost popup, if one is open, its close button shown and nothing of an
    // SDK (an ad, the consent form, a game-services view) is over the game. On the board it does nothing.
    static void CloseTopmostPopup();
};

}  // namespace Ostrel::Games::Merge
