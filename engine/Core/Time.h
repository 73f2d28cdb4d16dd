#pragma once

#include <cstdint>
#include <functional>

namespace Engine {

// Frame timing, read by the game and written by the world's frame step.
class Time {
public:
    // Scaled seconds of the current frame.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Scaled game time since start-up, in seconds.
    static double GameTime();
    // Real seconds since start-up (keeps running while the game is paused).
    static float RealtimeSinceStartup();
    static double RealtimeSinceStartupAsDouble();
    static int64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);

    // The runner decides where real time comes from: headless runs use the sum of frame times,
    // the player the steady clock.
    using RealtimeSource = std::function<double()>;
    static void SetRealtimeSource(RealtimeSource source);

    // Called by the world at the start of each frame.
    static void BeginFrame(float unscaledDeltaTime);
    static void Reset();
};

}  // namespace Engine
