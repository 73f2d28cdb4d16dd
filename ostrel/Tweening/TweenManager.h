#pragma once

#include <cstddef>
#include <memory>

#include "ostrel/Tweening/Tween.h"

namespace Ostrel::Tweening {

// Advances every registered tween once per frame (driven by the TweenRunner). Process-wide, so tweens
// survive scene changes. The active set is never changed while the pass walks it: additions wait in one
// list until the next pass, finished tweens in another until the walk is over. The walk visits tweens
// in registration order, so when two tweens write one property the later-registered one wins the frame.
class TweenManager {
public:
    // Registers the tween for the next pass; registering an active tween again changes nothing.
    static void AddTween(std::shared_ptr<Tween> tween);
    // The per-frame pass: move in the new tweens, advance the active ones, drop the finished ones.
    static void Tick(float dt);

    // Tweens in the active set (diagnostics and tests).
    static std::size_t ActiveCount();
    // Tweens registered and not yet moved in.
    static std::size_t PendingCount();

    // Empties all three collections; tests share the one process.
    static void ResetForTests();
};

}  // namespace Ostrel::Tweening
