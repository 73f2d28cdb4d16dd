#pragma once

#include <array>
#include <string>

#include "engine/Core/Component.h"

namespace Engine {
class GameObject;
}

namespace Ostrel::Games::Merge {

// What happened, in words, for a player who cannot see the board: the web page's screen reader reads them
// from its live region. Every sentence is made here, so that every browser reads the same: a merge, the coins
// a reward pays, and each popup's title and text when it opens (a new piece and a level-up are popups).
class Announcer : public Engine::Component {
public:
    // "two Quartz merged into an Amethyst, level 4"
    static void Merged(int newLevel);
    static void CoinsCollected(float coins);
    // The sentences said since the last Take, one a line; empty when there were none.
    static std::string Take();
    // The last sentence said.
    static const std::string& Last();
    static void Reset();

    void LateUpdate() override;

private:
    static void Say(std::string sentence);
    // Each registered screen's root, found once; whether each was up at the last look.
    std::array<Engine::GameObject*, 16> roots{};
    std::array<bool, 16> shown{};
    bool found = false;
};

}  // namespace Ostrel::Games::Merge
