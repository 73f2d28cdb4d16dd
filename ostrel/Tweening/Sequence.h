#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ostrel/Tweening/Tween.h"

namespace Ostrel::Tweening {

// One completion action for several tweens. The sequence keeps no list of its members: each member holds
// the sequence's state through a completion action, so the state lives as long as its members do and the
// Sequence value itself may go out of scope right after setting it up. Copies share the same state.
class Sequence {
public:
    Sequence();

    // Adds a completion action behind the tween's own ones and counts the tween as a member.
    void Add(const std::shared_ptr<Tween>& tween);
    // Replaces an earlier action. It runs when the last member completes (and again on every
    // further report once the count is at zero).
    void OnComplete(std::function<void()> action);

private:
    struct State {
        int32_t numTweens = 0;
        std::function<void()> onComplete;
    };

    static void OnTweenComplete(State& state);

    std::shared_ptr<State> state;
};

}  // namespace Ostrel::Tweening
