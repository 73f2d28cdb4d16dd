#include "engine/Platform/Clock.h"
#include "engine/Core/ProcessState.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace Engine {

namespace {
struct ClockState {
    bool isVirtual = false;
    int64_t virtualNow = 0;
};

ClockState& State() {
    static ClockState state;
    return state;
}

// Splits a file time into whole Unix seconds and the ticks left over, rounding down so that
// times before 1970 keep a non-negative remainder.
void SplitUnix(int64_t fileTime, int64_t& seconds, int64_t& remainder) {
    const int64_t sinceEpoch = fileTime - Clock::UnixEpochTicks;
    seconds = sinceEpoch / Clock::TicksPerSecond;
    remainder = sinceEpoch % Clock::TicksPerSecond;
    if (remainder < 0) {
        remainder += Clock::TicksPerSecond;
        seconds -= 1;
    }
}

int64_t JoinUnix(int64_t seconds, int64_t remainder) {
    return Clock::UnixEpochTicks + seconds * Clock::TicksPerSecond + remainder;
}
}  // namespace

int64_t Clock::UtcNow() {
    const auto& s = State();
    if (s.isVirtual) return s.virtualNow;
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, TicksPerSecond>>;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return UnixEpochTicks + std::chrono::duration_cast<Ticks>(sinceEpoch).count();
}

int64_t Clock::ToLocalTicks(int64_t utcFileTime) {
    int64_t seconds = 0;
    int64_t remainder = 0;
    SplitUnix(utcFileTime, seconds, remainder);
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // Out of the C library's range: keep UTC rather than invent an offset.
    if (!localtime_r(&t, &local)) return utcFileTime;
    return JoinUnix(seconds + local.tm_gmtoff, remainder);
}

int64_t Clock::FromLocalTicks(int64_t localTicks) {
    int64_t seconds = 0;
    int64_t remainder = 0;
    SplitUnix(localTicks, seconds, remainder);
    // Read the wall-clock fields as if they were UTC, then let mktime find the zone's offset
    // for that wall-clock time, daylight saving decided by the zone's rules.
    const std::time_t wall = static_cast<std::time_t>(seconds);
    std::tm fields{};
    if (!gmtime_r(&wall, &fields)) return localTicks;
    fields.tm_isdst = -1;
    const std::time_t utc = std::mktime(&fields);
    return JoinUnix(static_cast<int64_t>(utc), remainder);
}

int64_t Clock::FromUnixSeconds(double unixSeconds) {
    return UnixEpochTicks + std::llround(unixSeconds * static_cast<double>(TicksPerSecond));
}

double Clock::ToUnixSeconds(int64_t fileTime) {
    return static_cast<double>(fileTime - UnixEpochTicks) / static_cast<double>(TicksPerSecond);
}

void Clock::UseVirtualClock(int64_t startUtcFileTime) {
    auto& s = State();
    s.isVirtual = true;
    s.virtualNow = startUtcFileTime;
}

void Clock::UseSystemClock() {
    State().isVirtual = false;
}

bool Clock::IsVirtual() {
    return State().isVirtual;
}

void Clock::SetVirtual(int64_t utcFileTime) {
    State().virtualNow = utcFileTime;
}

void Clock::AdvanceVirtual(double seconds) {
    State().virtualNow += std::llround(seconds * static_cast<double>(TicksPerSecond));
}

namespace {
const Engine::ProcessState::Entry clockReset{"clock", Engine::ProcessState::Scope::Machine,
                                             Engine::ProcessState::EngineRank, &Clock::UseSystemClock};
}  // namespace

}  // namespace Engine
