/*
 * Drives a world frame by frame from code, with the caller deciding how many frames run.
 */
#include "engine/Backends/Headless/HeadlessBackend.h"

#include "engine/Core/Application.h"
#include "engine/Core/World.h"
#include "engine/Platform/Clock.h"

namespace Engine {

HeadlessBackend::HeadlessBackend(World& w, float dt) : world(w), frameTime(dt > 0.0f ? dt : 1.0f / 60.0f) {}

void HeadlessBackend::Frame(float dt) {
    if (dt <= 0.0f) dt = frameTime;
    // The clock moves first, so the step already sees this frame's time.
    if (Clock::IsVirtual()) Clock::AdvanceVirtual(dt);
    world.Step(dt);
}

int HeadlessBackend::Frames(int n, float dt) {
    int ran = 0;
    // The frame during which quitting is requested still counts.
    for (; ran < n && !Application::QuitRequested(); ++ran) Frame(dt);
    return ran;
}

}  // namespace Engine
