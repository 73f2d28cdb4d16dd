/*
 * Holds completion callbacks until the operation finishes, then runs them in the order they were
 * added.
 */
#include "engine/Core/AsyncOperation.h"

namespace Engine {

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (!callback) return;
    if (isDone) {
        callback();
    } else {
        completed.push_back(std::move(callback));
    }
}

void AsyncOperation::Complete() {
    if (isDone) return;
    isDone = true;
    progress = 1.0f;
    // The local list outlives this operation if a callback drops its last reference.
    auto callbacks = std::move(completed);
    completed.clear();
    for (auto& callback : callbacks) callback();
}

}  // namespace Engine
