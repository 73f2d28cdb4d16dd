#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace TestSupport {

// Steps frames (with short real-time pauses, as downloads finish in real time) until done() holds or the seconds
// run out; the real seconds it took.
inline double StepUntil(const std::function<void()>& step, const std::function<bool()>& done, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace TestSupport
