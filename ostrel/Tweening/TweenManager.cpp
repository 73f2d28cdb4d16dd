#include "ostrel/Tweening/TweenManager.h"
#include "engine/Core/ProcessState.h"

#include <vector>

namespace Ostrel::Tweening {

namespace {

struct Collections {
    std::vector<std::shared_ptr<Tween>> tweensToAdd;
    // Registration order; a removed tween leaves an empty slot that the end of the pass closes up.
    std::vector<std::shared_ptr<Tween>> tweens;
    // Slots of the active set, not tweens: a pass cut short by an exception leaves its entries here
    // and the next pass lists the same tweens again; an emptied slot makes the repeat harmless.
    std::vector<std::size_t> tweensToRemove;
};

Collections& State() {
    static Collections collections;
    return collections;
}

}  // namespace

void TweenManager::AddTween(std::shared_ptr<Tween> tween) {
    if (tween) State().tweensToAdd.push_back(std::move(tween));
}

void TweenManager::Tick(float dt) {
    Collections& s = State();

    for (auto& tween : s.tweensToAdd) {
        if (tween->activeIndex != Tween::NotActive) continue;  // a set holds each tween once
        tween->activeIndex = s.tweens.size();
        s.tweens.push_back(std::move(tween));
    }
    s.tweensToAdd.clear();

    const std::size_t count = s.tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* tween = s.tweens[i].get();
        tween->Advance(dt);
        if (tween->isFinished) s.tweensToRemove.push_back(i);
    }

    if (s.tweensToRemove.empty()) return;
    for (std::size_t slot : s.tweensToRemove) {
        if (!s.tweens[slot]) continue;
        s.tweens[slot]->activeIndex = Tween::NotActive;
        s.tweens[slot].reset();
    }
    s.tweensToRemove.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < s.tweens.size(); ++i) {
        if (!s.tweens[i]) continue;
        if (kept != i) {
            s.tweens[kept] = std::move(s.tweens[i]);
            s.tweens[kept]->activeIndex = kept;
        }
        ++kept;
    }
    s.tweens.resize(kept);
}

std::size_t TweenManager::ActiveCount() {
    return State().tweens.size();
}

std::size_t TweenManager::PendingCount() {
    return State().tweensToAdd.size();
}

void TweenManager::ResetForTests() {
    Collections& s = State();
    // Detach first: destroying a tween may run code that looks at the manager.
    std::vector<std::shared_ptr<Tween>> dropped;
    dropped.swap(s.tweens);
    for (auto& tween : dropped)
        if (tween) tween->activeIndex = Tween::NotActive;
    s.tweensToAdd.clear();
    s.tweensToRemove.clear();
}

namespace {
const Engine::ProcessState::Entry tweensReset{"tweens", Engine::ProcessState::Scope::Session,
                                              Engine::ProcessState::FrameworkRank, &TweenManager::ResetForTests};
}  // namespace

}  // namespace Ostrel::Tweening
