/*
 * Posting and taking share one mutex, and taken work runs after its release, so it may post again.
 */
#include "engine/Core/MainThreadQueue.h"

namespace Engine {

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(mutex);
    waiting.push_back(std::move(work));
}

void MainThreadQueue::TakeAll(std::vector<std::function<void()>>& out) {
    std::lock_guard lock(mutex);
    out.swap(waiting);
}

}  // namespace Engine
