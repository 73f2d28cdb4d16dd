/*
 * Suspends coroutines by writing a wait record into their promise, which tells the world when to
 * resume them. Each awaiter fills in its kind of wait and passes it through SetWait, and the
 * Routine object destroys the coroutine frame unless Release has handed it on.
 */
#include "engine/Core/Routine.h"

#include <exception>
#include <string>

#include "engine/Core/AsyncOperation.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"

namespace Engine {

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrowing the exception in flight is how its type is recovered. It stops here, so the
        // routine ends without throwing into whoever resumed it.
        throw;
    } catch (const std::exception& e) {
        Log::Exception(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Exception("Routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The frame already held has no other owner and would leak if it were merely overwritten.
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

namespace Detail {
void SetWait(Routine::Handle h, RoutineWait wait) {
    // The stamp is set here for all awaiters; NextFrame relies on it alone, as it sets no
    // deadline.
    wait.setInFrame = Time::FrameCount();
    h.promise().wait = std::move(wait);
}
}  // namespace Detail

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::GameSeconds;
    // The deadline is fixed at the start: 0.5 awaited at game time 10 ends at 10.5. It stands
    // still while the time scale is 0.
    wait.until = Time::GameTime() + seconds;
    Detail::SetWait(h, std::move(wait));
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::RealSeconds;
    wait.until = Time::RealtimeSinceStartupAsDouble() + seconds;
    Detail::SetWait(h, std::move(wait));
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Frame;
    Detail::SetWait(h, std::move(wait));
}

bool WaitForOperation::await_ready() const noexcept {
    // A null operation counts as done, so the routine goes on without suspending.
    return !operation || operation->IsDone();
}

void WaitForOperation::await_suspend(Routine::Handle h) const {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Async;
    // The awaiter holds only a raw pointer; this shared one keeps the operation alive during the
    // wait.
    wait.operation = operation ? operation->shared_from_this() : nullptr;
    Detail::SetWait(h, std::move(wait));
}

}  // namespace Engine
