/*
 * Delays work by posting it to the current world again for each remaining frame.
 */
#include "sdk/Common/MainThread.h"

#include <string>

#include "engine/Core/Log.h"
#include "engine/Core/World.h"

namespace Sdk {

void AnswerLater(const char* service, int frames, std::function<void()> work) {
    Engine::World* world = Engine::World::Current();
    if (!world) {
        Engine::Log::Error(std::string(service) + ": no world to answer in");
        return;
    }
    // With frames = 3, two wrappers run first (3, then 2) and the third post carries the work
    // itself.
    if (frames <= 1) {
        world->Post(std::move(work));
        return;
    }
    // The wrapper keeps the bare service pointer, so its text must outlive the wait, as a literal
    // does.
    world->Post(
        [service, frames, work = std::move(work)]() mutable { AnswerLater(service, frames - 1, std::move(work)); });
}

}  // namespace Sdk
