#pragma once

namespace Engine {

class World;

// Runs a world with no window and no audio device: fixed frame times, and the virtual clock
// moved on by each frame's time.
class HeadlessBackend {
public:
    explicit HeadlessBackend(World& world, float frameTime = 1.0f / 60.0f);

    // One frame of the given length (the fixed frame time when not positive).
    void Frame(float dt = 0.0f);
    // n frames; stops early when the application asks to quit. Returns the frames run.
    int Frames(int n, float dt = 0.0f);
    float FrameTime() const { return frameTime; }

private:
    World& world;
    float frameTime;
};

}  // namespace Engine
