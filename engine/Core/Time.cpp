/*
 * Holds the process's clock values, which BeginFrame advances together once per frame, so code
 * within one frame reads the same delta and game time. Real time differs when a source is set,
 * because the source is then asked on every read.
 */
#include "engine/Core/Time.h"
#include "engine/Core/ProcessState.h"

namespace Engine {

namespace {
struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double gameTime = 0.0;
    double virtualRealtime = 0.0;
    double realtime = 0.0;
    int64_t frameCount = 0;
    float timeScale = 1.0f;
    Time::RealtimeSource source;
};

TimeState& State() {
    static TimeState state;
    return state;
}
}  // namespace

float Time::DeltaTime() {
    return State().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
double Time::GameTime() {
    return State().gameTime;
}
float Time::RealtimeSinceStartup() {
    // A float gets coarse in long runs: past 131072 seconds its steps are 1/64 second. Precise
    // waits need the double version.
    return static_cast<float>(RealtimeSinceStartupAsDouble());
}
double Time::RealtimeSinceStartupAsDouble() {
    auto& s = State();
    return s.source ? s.source() : s.realtime;
}
int64_t Time::FrameCount() {
    return State().frameCount;
}
float Time::TimeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale would run game time backwards, so it becomes 0, a pause.
    State().timeScale = scale < 0.0f ? 0.0f : scale;
}
void Time::SetRealtimeSource(RealtimeSource source) {
    State().source = std::move(source);
}

void Time::BeginFrame(float unscaledDeltaTime) {
    auto& s = State();
    s.unscaledDeltaTime = unscaledDeltaTime;
    // A frame of 0.02 at scale 0.5 adds 0.01 to game time and 0.02 to real time. A new scale takes
    // effect here, at the next frame.
    s.deltaTime = unscaledDeltaTime * s.timeScale;
    s.gameTime += s.deltaTime;
    s.virtualRealtime += unscaledDeltaTime;
    s.realtime = s.virtualRealtime;
    ++s.frameCount;
}

void Time::Reset() {
    State() = TimeState{};
}

namespace {
const Engine::ProcessState::Entry timeReset{"time", Engine::ProcessState::Scope::Session,
                                            Engine::ProcessState::EngineRank, &Time::Reset};
}  // namespace

}  // namespace Engine
