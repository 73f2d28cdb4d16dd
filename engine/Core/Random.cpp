/*
 * Draws numbers from one process-wide state of four words, and each draw moves that state on by
 * one step. The order of calls across the whole program therefore decides what each caller gets. A
 * run that never seeds starts from fixed words and repeats the same sequence.
 */
#include "engine/Core/Random.h"
#include "engine/Core/ProcessState.h"

namespace Engine {

namespace {
struct RandomState {
    uint32_t x = 123456789u, y = 362436069u, z = 521288629u, w = 88675123u;
};

RandomState& State() {
    static RandomState state = [] {
        RandomState s;
        return s;
    }();
    return state;
}
}  // namespace

void Random::InitState(uint32_t seed) {
    // Spread the seed over the four words the way a linear congruential warm-up does.
    auto& s = State();
    s.x = seed;
    // The + 1 keeps seed 0 usable: x = 0 still gives y = 1 and z = 1812433254.
    s.y = s.x * 1812433253u + 1u;
    s.z = s.y * 1812433253u + 1u;
    s.w = s.z * 1812433253u + 1u;
    // Four zero words would step to zero forever, so at least one bit must be set.
    if ((s.x | s.y | s.z | s.w) == 0u) s.w = 88675123u;
}

uint32_t Random::NextUInt() {
    auto& s = State();
    uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

float Random::Value() {
    // 23 bits over 2^23 - 1 reaches 1.0 exactly, so both ends are possible.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float a, float b) {
    float t = Value();
    float r = a + (b - a) * t;
    // Rounding in a + (b - a) * t can miss b slightly, so the top end is returned exactly.
    if (t >= 1.0f) r = b;
    return r;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // The 64-bit difference holds spans too wide for int: -2000000000 to 2000000000 gives
    // 4000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(NextUInt() % span));
}

namespace {
const Engine::ProcessState::Entry randomStreamReset{"random stream", Engine::ProcessState::Scope::Machine,
                                                    Engine::ProcessState::EngineRank, [] { State() = RandomState{}; }};
}  // namespace

}  // namespace Engine
