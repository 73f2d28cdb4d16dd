#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace Engine {

// Work that another thread (a download) hands to the main thread. The world drains it at the start of each
// frame, with its own posted work. Threads hold it weakly: once the world is gone their results are dropped.
class MainThreadQueue {
public:
    // Any thread.
    void Post(std::function<void()> work);
    // Main thread: swaps the waiting work into out (which should come in empty); allocates nothing when idle.
    void TakeAll(std::vector<std::function<void()>>& out);

private:
    std::mutex mutex;
    std::vector<std::function<void()>> waiting;
};

}  // namespace Engine
