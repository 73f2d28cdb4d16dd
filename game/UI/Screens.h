#pragma once

#include <array>
#include <span>

namespace Engine {
class GameObject;
}

namespace Ostrel::Games::Merge {

// A screen over the board as every part that asks about screens knows it: the console's state, the back
// key, the lab's player and the screen-fit test. A new popup needs only its line in Screens().
struct ScreenEntry {
    // Its root's name, which is also the class's.
    const char* name;
    // The buttons that close it, by name under the root, the innermost first (the credits close before the
    // settings). None where the back key must wait (the loading overlay).
    std::array<const char*, 3> close;
    // Whether the back key looks at it; the tutorial's banner and the debug log lie over popups without
    // holding the key.
    bool takesBack;
    // What the lab's player may press on it, by name under the root (the shop's and achievements' slots
    // change with the game and are the lab's own).
    std::array<const char*, 2> press;
    // Where the lab lists it among the open screens: the lab names the first one as the screen that held
    // the player up, and its reports have always ranked them so. 0 for screens the lab does not see.
    int labRank;

    // Whether the screen is up now: its root is active in the running scene.
    Engine::GameObject* Shown() const;
};

// Every screen, in the order the console's state lists the open ones.
std::span<const ScreenEntry> Screens();

// How many presses of the back key there are to close now: a level for each close button shown on a screen
// the back key looks at (the settings with its credits open are two).
int BackLevels();

// The topmost popup the back key looks at that is up now, and its root; null on the board.
const ScreenEntry* TopmostPopup(Engine::GameObject** root = nullptr);

}  // namespace Ostrel::Games::Merge
