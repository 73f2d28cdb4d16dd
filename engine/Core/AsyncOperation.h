#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

// Background work that completes on the main thread in a later frame (scene loads and unloads, downloads).
// Always held by a shared_ptr, so that a waiting routine can keep it alive.
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    bool IsDone() const { return isDone; }
    float Progress() const { return isDone ? 1.0f : progress; }

    // Runs once when the operation completes (at once if it already has).
    void OnCompleted(std::function<void()> callback);

    // For the engine: marks the operation done and runs the completion callbacks.
    void Complete();
    void SetProgress(float value) { progress = value; }

private:
    bool isDone = false;
    float progress = 0.0f;
    std::vector<std::function<void()>> completed;
};

}  // namespace Engine
