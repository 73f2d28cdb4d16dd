#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Core/Coroutine.h"

namespace Engine {

class AsyncOperation;

// What a suspended routine waits for before the world resumes it.
struct RoutineWait {
    enum class Kind { None, Frame, GameSeconds, RealSeconds, Async };
    Kind kind = Kind::None;
    int64_t setInFrame = 0;  // a wait never ends in the frame that started it
    double until = 0.0;
    std::shared_ptr<AsyncOperation> operation;
};

// The return type of a routine: a C++20 coroutine that the world resumes after each frame's updates.
// Started with Component::StartRoutine; until then it owns its frame.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(CoroutineHandle<promise_type>::from_promise(*this)); }
        SuspendAlways initial_suspend() noexcept { return {}; }
        SuspendAlways final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = CoroutineHandle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the frame over (to the world's scheduler).
    Handle Release() {
        Handle h = handle;
        handle = nullptr;
        return h;
    }

private:
    Handle handle = nullptr;
};

namespace Detail {
void SetWait(Routine::Handle h, RoutineWait wait);
}

// co_await WaitForSeconds{0.5f}: resumes once that much game time has passed (never in the same frame).
struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await WaitForSecondsRealtime{1}: like WaitForSeconds, in real time.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resumes in the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await WaitForOperation{op}: resumes once the asynchronous operation reports done.
// Awaiters stay trivially destructible on purpose: GCC 12 may destroy a temporary awaiter twice, which
// would release an owned member twice. The waiting routine's state keeps the operation alive instead.
struct WaitForOperation {
    WaitForOperation(const std::shared_ptr<AsyncOperation>& op) : operation(op.get()) {}
    AsyncOperation* operation = nullptr;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Identifies a started routine, for StopRoutine.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

}  // namespace Engine
