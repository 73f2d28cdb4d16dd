/*
 * Checks how numbers and time spans are turned into text by custom format strings, and where the
 * decimal separator comes from. Most tests walk a table of value, format and expected text;
 * formats outside the supported set must throw. The separator is shared state: the fixture sets a
 * point before each test and returns to the system's separator afterwards. The test of the system
 * lookup works without the fixture, because it changes the environment and has to put it back.
 */
#include "engine/Platform/Culture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using Engine::Culture;

namespace {

// Every case runs with a known separator; the system's own is covered on its own below.
class CultureTest : public ::testing::Test {
protected:
    void SetUp() override { Culture::SetDecimalSeparator("."); }
    void TearDown() override { Culture::UseSystemDecimalSeparator(); }
};

struct NumberCase {
    double Value;
    const char* Format;
    const char* Expected;
};

TEST_F(CultureTest, FormatsNumbersByCustomFormat) {
    // A "0" shows a digit even when it is zero, a "#" drops it. Ties go away from zero, so 0.125
    // gives 0.13 and -1.5 gives -2. A value that rounds to zero loses its sign, as -0.004 does,
    // while -0.005 still reaches -0.01. Infinity and NaN ignore the format.
    const std::vector<NumberCase> cases = {
        {0.0, "0.##", "0"},
        {1.5, "0.##", "1.5"},
        {2.0, "0.##", "2"},
        {1.234, "0.##", "1.23"},
        // 12.345 is stored just below the tie; the 15 significant digits taken first make it one.
        {12.345, "0.##", "12.35"},
        {123.456, "0.##", "123.46"},
        {999.999, "0.##", "1000"},
        {0.5, "0.#", "0.5"},
        {0.125, "0.##", "0.13"},
        {-0.125, "0.##", "-0.13"},
        {2.5, "0", "3"},
        {-1.5, "0", "-2"},
        {-0.005, "0.##", "-0.01"},
        {0.004, "0.##", "0"},
        {-0.004, "0.##", "0"},
        {1234567.891, "0", "1234568"},
        {1e36, "0.#", "1000000000000000000000000000000000000"},
        {1.1, "0.00", "1.10"},
        {3.0, "00.0", "03.0"},
        {7.25, "0.0#", "7.25"},
        {7.2, "0.0#", "7.2"},
        {7.0, "0.0#", "7.0"},
        {0.5, "#.##", ".5"},
        {std::numeric_limits<double>::infinity(), "0.##", "Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "0.##", "NaN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Culture::FormatNumber(c.Value, c.Format), c.Expected) << c.Value << " with " << c.Format;
    }
}

TEST_F(CultureTest, FloatsAreRoundedAtTheirOwnPrecision) {
    // 1.005f is 1.00499999523...: seven significant digits make it a tie, fifteen do not.
    EXPECT_EQ(Culture::FormatNumber(1.005f, "0.##"), "1.01");
    // The cast selects the double version for the same stored value, so the result differs by the
    // argument's type alone.
    EXPECT_EQ(Culture::FormatNumber(static_cast<double>(1.005f), "0.##"), "1");
    // The quotient is 999.999 as a float; rounding to two places carries through all the nines.
    EXPECT_EQ(Culture::FormatNumber(999999.0f / 1000.0f, "0.##"), "1000");
}

TEST_F(CultureTest, FormatsIntegersExactly) {
    EXPECT_EQ(Culture::FormatNumber(42, "0.##"), "42");
    // The smallest value has no positive counterpart in its type, so formatting cannot simply
    // negate it.
    EXPECT_EQ(Culture::FormatNumber(std::numeric_limits<int64_t>::min(), "0"), "-9223372036854775808");
    // A double would round this to ...616, so the digits must come from the integer itself.
    EXPECT_EQ(Culture::FormatNumber(std::numeric_limits<uint64_t>::max(), "0.0"), "18446744073709551615.0");
}

TEST_F(CultureTest, UsesTheCulturesDecimalSeparator) {
    // The second separator takes two bytes in UTF-8, so a single char could not hold it.
    for (const std::string separator : {",", "\u066B"}) {
        Culture::SetDecimalSeparator(separator);
        EXPECT_EQ(Culture::DecimalSeparator(), separator);
        EXPECT_EQ(Culture::FormatNumber(1.5, "0.##"), "1" + separator + "5");
        // No fraction digits are left, so the separator goes too.
        EXPECT_EQ(Culture::FormatNumber(2.0, "0.##"), "2");
    }
}

TEST_F(CultureTest, RejectsUnsupportedNumberFormats) {
    // In turn: nothing, no digit place, an unknown letter, a standard format name, digit grouping
    // and a second point.
    for (const char* format : {"", ".", "0.##k", "N2", "0,0", "0.#.#"}) {
        EXPECT_THROW(Culture::FormatNumber(1.5, format), std::invalid_argument) << format;
    }
}

TEST(CultureSystem, FallsBackToAPointForPlainOrUnknownLocales) {
    const char* saved = std::getenv("LC_ALL");
    // A copy, because setenv may invalidate the pointer from getenv.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    for (const char* locale : {"C", "POSIX", "xx_NOWHERE.UTF-8"}) {
        setenv("LC_ALL", locale, 1);
        // The locale is looked up in this call, so it must follow each change of LC_ALL, the
        // restoring one at the end included.
        Culture::UseSystemDecimalSeparator();
        EXPECT_EQ(Culture::DecimalSeparator(), ".") << locale;
    }
    if (previous) {
        setenv("LC_ALL", previous->c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    Culture::UseSystemDecimalSeparator();
}

struct SpanCase {
    double Seconds;
    const char* Format;
    const char* Expected;
};

TEST_F(CultureTest, FormatsTimeSpansByCustomFormat) {
    // 93784.5 s is one day, 2 h, 3 min and 4.5 s. Fractions that are not shown are cut, not
    // rounded: 59.9 s gives 59. "F" drops trailing zeros but leaves the literal point, hence
    // "04.". The percent sign lets one letter stand as a custom format.
    const std::vector<SpanCase> cases = {
        {3599, "hh\\:mm\\:ss", "00:59:59"},
        {3661, "hh\\:mm\\:ss", "01:01:01"},
        {7200, "hh\\:mm\\:ss", "02:00:00"},
        {0, "hh\\:mm\\:ss", "00:00:00"},
        {59.9, "hh\\:mm\\:ss", "00:00:59"},
        // Hours of the day: whole days are not shown.
        {90000, "hh\\:mm\\:ss", "01:00:00"},
        // The sign is dropped, as .NET custom formats do.
        {-3661, "hh\\:mm\\:ss", "01:01:01"},
        {3599, "mm\\:ss", "59:59"},
        {3661, "mm\\:ss", "01:01"},
        {3661, "h\\:m\\:s", "1:1:1"},
        {3661, "%h", "1"},
        {93784.5, "d\\.hh\\:mm\\:ss\\.ff", "1.02:03:04.50"},
        {93784.5, "dd\\.FFF", "01.5"},
        {93784.0, "ss\\.FFF", "04."},
        {3661, "hh'h 'mm\"m\"", "01h 01m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Culture::FormatTimeSpan(c.Seconds, c.Format), c.Expected) << c.Seconds << " with " << c.Format;
    }
    // 3661 s plus a single tick, which must appear as the seventh decimal.
    EXPECT_EQ(Culture::FormatTimeSpanTicks(36'610'000'001, "hh\\:mm\\:ss\\.fffffff"), "01:01:01.0000001");
}

TEST_F(CultureTest, RejectsUnsupportedTimeSpanFormats) {
    // In turn: an unescaped colon, three runs that are too long, a backslash with nothing after
    // it, an open quote, a lone percent sign and an unknown letter.
    for (const char* format : {"hh:mm", "hhh", "sss", "ffffffff", "hh\\", "'open", "%", "x"}) {
        EXPECT_THROW(Culture::FormatTimeSpan(60, format), std::invalid_argument) << format;
    }
}

}  // namespace
