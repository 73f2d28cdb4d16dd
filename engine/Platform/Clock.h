#pragma once

#include <cstdint>

namespace Engine {

// Wall-clock time as Windows file times: signed 64-bit counts of 100 ns ticks since 1601-01-01 00:00 UTC.
// The clock is either the system's or a virtual one (headless runs, tests) that the driver sets and moves.
class Clock {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    // Ticks from 1601-01-01 to 1970-01-01.
    static constexpr int64_t UnixEpochTicks = 116'444'736'000'000'000;

    // The current UTC time as a file time.
    static int64_t UtcNow();

    // A UTC file time as local wall-clock ticks since 1601-01-01 (the system's time zone, DST included).
    static int64_t ToLocalTicks(int64_t utcFileTime);
    // Local wall-clock ticks back to a UTC file time.
    static int64_t FromLocalTicks(int64_t localTicks);

    static int64_t FromUnixSeconds(double unixSeconds);
    static double ToUnixSeconds(int64_t fileTime);

    // The virtual clock: once enabled, UtcNow() returns its value, which moves only when told.
    static void UseVirtualClock(int64_t startUtcFileTime);
    static void UseSystemClock();
    static bool IsVirtual();
    static void SetVirtual(int64_t utcFileTime);
    static void AdvanceVirtual(double seconds);
};

}  // namespace Engine
