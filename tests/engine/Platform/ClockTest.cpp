/*
 * Checks Clock's conversions between ticks, Unix seconds and local time, and its switch between
 * the system clock and a settable virtual one. Expected dates come from Ticks, which counts with
 * the C++ calendar types, so the clock is not tested against itself. The time zone and the clock
 * source are process-wide state: ScopedTimeZone restores TZ when its scope ends, and the
 * ClockVirtual fixture returns to the system clock after each test.
 */
#include "engine/Platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

using Engine::Clock;

namespace {

constexpr int64_t Tps = Clock::TicksPerSecond;

// A UTC (or wall-clock) date as ticks since 1601, worked out with the standard calendar rather than the clock.
int64_t Ticks(int y, unsigned m, unsigned d, int hour, int minute, int second, int64_t extraTicks = 0) {
    using namespace std::chrono;
    const sys_days day = year{y} / month{m} / d;
    // Days before 1970 count negative, so the sum also works there: 1969-12-31 23:59:59 is -86400
    // + 86399 = -1 second. The LL keeps the day product in 64 bits.
    const int64_t unixSeconds = day.time_since_epoch().count() * 86400LL + hour * 3600 + minute * 60 + second;
    return Clock::UnixEpochTicks + unixSeconds * Tps + extraTicks;
}

// Sets TZ for one test and puts the previous zone back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // Copied into a string because the setenv below may invalidate the pointer from getenv. An
        // empty optional means TZ was unset, which the destructor restores with unsetenv rather
        // than with an empty value.
        if (const char* current = std::getenv("TZ")) previous = current;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous) {
            setenv("TZ", previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> previous;
};

TEST(Clock, ConvertsBetweenFileTimesAndUnixSeconds) {
    struct Case {
        double UnixSeconds;
        int64_t FileTime;
    };
    const std::vector<Case> cases = {
        {0.0, 116'444'736'000'000'000}, {946'684'800.0, 125'911'584'000'000'000},  // 2000-01-01
        {1.5, 116'444'736'015'000'000}, {-1.0, 116'444'735'990'000'000},
        {-11'644'473'600.0, 0},  // 1601-01-01, the file-time origin
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Clock::FromUnixSeconds(c.UnixSeconds), c.FileTime) << c.UnixSeconds;
        EXPECT_EQ(Clock::ToUnixSeconds(c.FileTime), c.UnixSeconds) << c.FileTime;
    }
    EXPECT_EQ(Ticks(2000, 1, 1, 0, 0, 0), 125'911'584'000'000'000);
}

TEST(Clock, FollowsTheZonesDaylightSavingRules) {
    // Central European rules written out, so that the test needs no time-zone database.
    ScopedTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* Name;
        int64_t Utc;
        int64_t Local;
        bool LocalIsAmbiguous;
    };
    const int64_t sub = 1'234'567;
    // The zone is UTC+1, and UTC+2 in summer, changing at 01:00 UTC both times. In spring 01:59:59
    // local is followed by 03:00:00; in autumn 02:59:59 is followed by 02:00:00. The 1969 row lies
    // half a second before the epoch, where rounding toward zero would pick the wrong second.
    const std::vector<Case> cases = {
        {"winter", Ticks(2021, 1, 15, 12, 0, 0, sub), Ticks(2021, 1, 15, 13, 0, 0, sub), false},
        {"summer", Ticks(2021, 7, 1, 12, 0, 0, sub), Ticks(2021, 7, 1, 14, 0, 0, sub), false},
        {"last second before the spring change", Ticks(2021, 3, 28, 0, 59, 59, sub), Ticks(2021, 3, 28, 1, 59, 59, sub),
         false},
        {"spring change", Ticks(2021, 3, 28, 1, 0, 0), Ticks(2021, 3, 28, 3, 0, 0), false},
        {"last second before the autumn change", Ticks(2021, 10, 31, 0, 59, 59), Ticks(2021, 10, 31, 2, 59, 59), true},
        {"autumn change", Ticks(2021, 10, 31, 1, 0, 0), Ticks(2021, 10, 31, 2, 0, 0), true},
        {"just before 1970", Ticks(1969, 12, 31, 23, 59, 59, 5'000'000), Ticks(1970, 1, 1, 0, 59, 59, 5'000'000),
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Clock::ToLocalTicks(c.Utc), c.Local) << c.Name;
        // An autumn wall-clock hour happens twice, so only unambiguous times must come back unchanged.
        if (!c.LocalIsAmbiguous) {
            EXPECT_EQ(Clock::FromLocalTicks(c.Local), c.Utc) << c.Name;
        }
    }
}

TEST(Clock, LocalTimeIsUtcInTheUtcZone) {
    ScopedTimeZone utc("UTC0");
    const int64_t t = Ticks(2024, 2, 29, 23, 30, 0, 42);
    EXPECT_EQ(Clock::ToLocalTicks(t), t);
    EXPECT_EQ(Clock::FromLocalTicks(t), t);
}

class ClockVirtual : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a virtual time cannot leak into the next test.
    void TearDown() override { Clock::UseSystemClock(); }
};

TEST_F(ClockVirtual, StandsStillUntilMoved) {
    const int64_t start = Ticks(2023, 5, 6, 7, 8, 9);
    Clock::UseVirtualClock(start);
    EXPECT_TRUE(Clock::IsVirtual());
    EXPECT_EQ(Clock::UtcNow(), start);
    EXPECT_EQ(Clock::UtcNow(), start);

    Clock::AdvanceVirtual(1.5);
    EXPECT_EQ(Clock::UtcNow(), start + 15'000'000);
    Clock::AdvanceVirtual(-0.5);
    EXPECT_EQ(Clock::UtcNow(), start + 10'000'000);

    const int64_t later = Ticks(2030, 1, 1, 0, 0, 0);
    Clock::SetVirtual(later);
    EXPECT_EQ(Clock::UtcNow(), later);
}

TEST_F(ClockVirtual, SystemClockReadsTheWallClock) {
    // Starting from virtual time 0, the year 1601, makes a switch that did nothing show up as an
    // error of over eleven billion seconds.
    Clock::UseVirtualClock(0);
    Clock::UseSystemClock();
    EXPECT_FALSE(Clock::IsVirtual());
    // Compared with the C library's clock; a couple of seconds allow for the two reads straddling a tick.
    const double now = Clock::ToUnixSeconds(Clock::UtcNow());
    EXPECT_NEAR(now, static_cast<double>(std::time(nullptr)), 2.0);
}

}  // namespace
