/*
 * Counts completion reports from member tweens in a shared state and runs one action when the
 * count runs out.
 */
#include "ostrel/Tweening/Sequence.h"

namespace Ostrel::Tweening {

Sequence::Sequence() : state(std::make_shared<State>()) {}

void Sequence::Add(const std::shared_ptr<Tween>& tween) {
    tween->OnComplete([held = state] { OnTweenComplete(*held); });
    ++state->numTweens;
}

void Sequence::OnComplete(std::function<void()> action) {
    state->onComplete = std::move(action);
}

void Sequence::OnTweenComplete(State& s) {
    --s.numTweens;
    // With three members, the first two reports leave 2 and 1 and return; the third leaves 0 and
    // goes on.
    if (s.numTweens > 0) return;
    if (s.onComplete) s.onComplete();
}

}  // namespace Ostrel::Tweening
