/*
 * Compares the portable number conversion with std::to_chars and std::from_chars, in both
 * directions. For writing, each number goes through Standard and Portable, the two texts must
 * match, and the portable reader must bring back the same bits. For reading, both readers get the
 * same text and must agree on error code, stopping place and value. Inputs are hand-picked edge
 * cases plus random ones from fixed seeds, so a failing run can be repeated.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/Core/FloatChars.h"

// The portable text conversion stands in for std::to_chars / std::from_chars where the standard library
// lacks them (the web build); saved games move between builds, so it must write the very same text and
// read every text to the very same number. These tests hold it against the standard library of this build.
namespace {

using Engine::Detail::PortableFloatFromChars;
using Engine::Detail::PortableFloatToChars;

template <class Number>
std::string Standard(Number value) {
    // Ample room: the shortest text of a double needs at most 24 characters. No terminating zero
    // is written, so the string must be cut at result.ptr.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <class Number>
std::string Portable(Number value) {
    char buffer[512];
    const auto result = PortableFloatToChars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(result.ec, std::errc{});
    return std::string(buffer, result.ptr);
}

// Compares numbers by representation, because == would call 0 and -0 equal and a lost sign would
// go unnoticed. The branch must be chosen at compile time: bit_cast does not compile between types
// of different size.
template <class Number>
auto Bits(Number value) {
    if constexpr (sizeof(Number) == 8)
        return std::bit_cast<uint64_t>(value);
    else
        return std::bit_cast<uint32_t>(value);
}

// Writes like std::to_chars, and the text reads back (with both readers) to the same bits.
template <class Number>
void ExpectSameText(Number value, int& failures) {
    const std::string standard = Standard(value);
    const std::string portable = Portable(value);
    // The count goes up for each mismatch, but only the first 20 are printed, so a broken
    // conversion does not flood the output. The caller owns the count and checks it at the end.
    if (standard != portable && ++failures <= 20)
        ADD_FAILURE() << "value bits " << std::hex << Bits(value) << ": std::to_chars wrote " << standard
                      << ", the portable version " << portable;
    // The text of a NaN does not carry all of its bits, so there is nothing exact to read back;
    // its text has been compared above.
    if (std::isnan(value)) return;
    Number back{};
    const auto read = PortableFloatFromChars(portable.data(), portable.data() + portable.size(), back);
    // Reading back must succeed, use up the whole text and give the same bits. Stopping early
    // would otherwise pass whenever the rest did not change the value.
    if ((read.ec != std::errc{} || read.ptr != portable.data() + portable.size() || Bits(back) != Bits(value)) &&
        ++failures <= 20)
        ADD_FAILURE() << portable << " did not read back to the same number";
}

// Gathers numbers at which shortest-digit conversion tends to go wrong: the limits of the type,
// powers of two and ten with their neighbours, and whole numbers around the switch between fixed
// and scientific form.
template <class Number>
std::vector<Number> EdgeValues() {
    using Limits = std::numeric_limits<Number>;
    std::vector<Number> values = {0,
                                  -Number(0),
                                  Limits::denorm_min(),
                                  -Limits::denorm_min(),
                                  Limits::min(),
                                  std::nextafter(Limits::min(), Number(0)),
                                  Limits::max(),
                                  Limits::lowest(),
                                  Limits::epsilon(),
                                  Limits::infinity(),
                                  -Limits::infinity(),
                                  Limits::quiet_NaN(),
                                  Number(0.1),
                                  Number(0.3),
                                  Number(1) / 3,
                                  Number(2) / 3,
                                  Number(123456.789),
                                  Number(1e-5),
                                  Number(1e-4),
                                  Number(1e15),
                                  Number(1e16),
                                  Number(1e17),
                                  Number(1e21),
                                  Number(1e22),
                                  Number(1e23),
                                  Number(9007199254740992.0),
                                  Number(9007199254740994.0),
                                  Number(7.038531e-26f)};
    // Walks the powers of two from below the smallest subnormal to the top of the range. For
    // double, e runs from -1074 to 1024, so p goes from 2^-1075, which rounds to 0, up to 2^1023.
    // At a power of two the gap to the next lower number is generally half the gap to the next
    // higher one, so the range of digits that reads back is lopsided.
    for (int e = Limits::min_exponent - Limits::digits; e <= Limits::max_exponent; ++e) {
        const Number p = std::ldexp(Number(1), e - 1);
        values.insert(values.end(), {p, std::nextafter(p, Number(0)), std::nextafter(p, Limits::infinity())});
    }
    // Starts 20 decades under the smallest normal power of ten to take in subnormals and underflow
    // to 0. At the top, 7 * p overflows to infinity, which must be written alike too.
    for (int e = Limits::min_exponent10 - 20; e <= Limits::max_exponent10; ++e) {
        const Number p = static_cast<Number>(std::pow(10.0L, e));
        values.insert(values.end(),
                      {p, std::nextafter(p, Number(0)), std::nextafter(p, Limits::infinity()), 3 * p, 7 * p});
    }
    // Crosses the point where scientific form gets shorter: 10000 ties with 1e+04 and stays fixed,
    // while 100000 becomes 1e+05.
    for (int i = -2000; i <= 100000; ++i) values.push_back(static_cast<Number>(i));
    for (int i = 1; i <= 5000; ++i) {
        values.push_back(static_cast<Number>(i) / 100);
        values.push_back(static_cast<Number>(i) * Number(0.25));
        values.push_back(static_cast<Number>(i) * Number(1e12));  // big whole numbers, where fixed and exact meet
    }
    return values;
}

TEST(FloatChars, WritesWhatTheStandardLibraryWritesForEdgeValues) {
    int failures = 0;
    for (double v : EdgeValues<double>()) ExpectSameText(v, failures);
    for (float v : EdgeValues<float>()) ExpectSameText(v, failures);
    EXPECT_EQ(failures, 0);
}

TEST(FloatChars, WritesWhatTheStandardLibraryWritesForRandomBitPatterns) {
    std::mt19937_64 random(20261224);
    int failures = 0;
    for (int i = 0; i < 80000; ++i) {
        // Any bit pattern may come up, so NaNs, infinities and subnormals are included.
        ExpectSameText(std::bit_cast<double>(random()), failures);
        ExpectSameText(std::bit_cast<float>(static_cast<uint32_t>(random())), failures);
        // Values of the size a game holds (coins, times, positions), with every mantissa.
        const double ordinary = std::ldexp(1.0 + std::ldexp(static_cast<double>(random() >> 12), -52),
                                           static_cast<int>(random() % 120) - 60);
        // The top 52 bits of a random number make a fraction in [0, 1), so the mantissa lies in
        // [1, 2) and the exponent in -60 to 59. A fraction of 0.5 with exponent 1 gives 3.
        ExpectSameText(ordinary, failures);
        ExpectSameText(static_cast<float>(ordinary), failures);
    }
    EXPECT_EQ(failures, 0);
}

TEST(FloatChars, ReportsABufferTooSmall) {
    char buffer[4];
    // "123.25" needs six characters and the buffer has four. As with std::to_chars, the failure
    // returns the end of the buffer as its pointer.
    const auto result = PortableFloatToChars(buffer, buffer + sizeof buffer, 123.25);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, buffer + sizeof buffer);
    // "12.5" fills the buffer exactly, which must count as success since no terminator is needed.
    const auto fits = PortableFloatToChars(buffer, buffer + sizeof buffer, 12.5f);
    EXPECT_EQ(fits.ec, std::errc{});
    EXPECT_EQ(std::string(buffer, fits.ptr), "12.5");
}

template <class Number>
void ExpectSameReading(const std::string& text, std::chars_format format) {
    // Both start at 42 because a failed read must leave its target alone: a reader that stored
    // something anyway would differ here.
    Number standard = Number(42), portable = Number(42);
    const auto s = std::from_chars(text.data(), text.data() + text.size(), standard, format);
    const auto p = PortableFloatFromChars(text.data(), text.data() + text.size(), portable, format);
    EXPECT_EQ(p.ec, s.ec) << '"' << text << "\" format " << static_cast<int>(format);
    // The stopping place depends on the format: "1.5e3x" ends after 5 characters in general format
    // but after 3 in fixed, which takes no exponent.
    EXPECT_EQ(p.ptr - text.data(), s.ptr - text.data()) << '"' << text << "\" format " << static_cast<int>(format);
    // NaNs are matched by kind, not by bits. After a failed read the value is still 42, so it
    // takes the exact comparison.
    if (std::isnan(standard))
        EXPECT_TRUE(std::isnan(portable)) << text;
    else
        EXPECT_EQ(Bits(portable), Bits(standard)) << '"' << text << "\" format " << static_cast<int>(format);
}

TEST(FloatChars, ReadsWhatTheStandardLibraryReads) {
    // Besides malformed text, the list has pairs on either side of a rounding limit.
    // 2.4703282292062327e-324 lies just under half the smallest double and 2.4703282292062328e-324
    // just over it; 3.4028235e38 still fits a float and 3.4028236e38 does not. 9007199254740993 is
    // halfway between two doubles and goes to the even one.
    const std::vector<std::string> texts = {"0",
                                            "-0",
                                            "1",
                                            "12.5",
                                            "-12.5",
                                            ".5",
                                            "5.",
                                            ".",
                                            "-",
                                            "-.",
                                            "",
                                            " 1",
                                            "+1",
                                            "1e",
                                            "1e+",
                                            "1e-",
                                            "1e5",
                                            "1E5",
                                            "1e+05",
                                            "1e-05",
                                            "1.5e3x",
                                            "12abc",
                                            "0x1p3",
                                            "0x10",
                                            "inf",
                                            "-inf",
                                            "INF",
                                            "infinity",
                                            "-Infinity",
                                            "infinit",
                                            "nan",
                                            "-nan",
                                            "NaN",
                                            "nan(123)",
                                            "nan(12",
                                            "nan()",
                                            "1e400",
                                            "-1e400",
                                            "1e-400",
                                            "4.9e-324",
                                            "2.4703282292062327e-324",
                                            "2.4703282292062328e-324",
                                            "1.7976931348623158e308",
                                            "1.7976931348623159e308",
                                            "3.4028235e38",
                                            "3.4028236e38",
                                            "1.4e-45",
                                            "7e-46",
                                            "7.038531e-26",
                                            "0.1000000000000000055511151231257827021181583404541015625",
                                            "9007199254740993",
                                            "123456789012345678901234567890",
                                            "00012",
                                            "1..2",
                                            "1.2.3",
                                            "e5",
                                            "-e5",
                                            "1_000"};
    for (const auto format : {std::chars_format::general, std::chars_format::fixed, std::chars_format::scientific}) {
        for (const auto& text : texts) {
            ExpectSameReading<double>(text, format);
            ExpectSameReading<float>(text, format);
        }
    }
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::string text = (random() & 1) ? "-" : "";
        // Up to 25 digits, more than the 17 that identify a double, so reading has to round
        // correctly.
        const int digits = 1 + static_cast<int>(random() % 25);
        for (int d = 0; d < digits; ++d) text.push_back(static_cast<char>('0' + random() % 10));
        // The offset from the end is at most digits - 1, so the point falls after the first digit
        // at the earliest. With "-123", offset 2 gives "-1.23" and offset 0 gives "-123.".
        if (random() & 1) text.insert(text.size() - random() % digits, ".");
        // Exponents from -350 to 349 reach past both ends of the range of double, and far past
        // those of float.
        if (random() & 1) text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
        ExpectSameReading<double>(text, std::chars_format::general);
        ExpectSameReading<float>(text, std::chars_format::general);
    }
}

// On this build the public functions are the standard library's, so the game writes the same text either way.
TEST(FloatChars, PublicFunctionsWriteTheShortestText) {
    char buffer[64];
    // The argument must stay a float: the same value widened to double would need
    // 0.10000000149011612.
    const auto written = Engine::FloatToChars(buffer, buffer + sizeof buffer, 0.1f);
    EXPECT_EQ(std::string(buffer, written.ptr), "0.1");
    double value = 0;
    const std::string text = "2.5e-3";
    Engine::FloatFromChars(text.data(), text.data() + text.size(), value);
    // Exact equality is right here, since a correctly rounded read gives the same double as the
    // literal.
    EXPECT_EQ(value, 0.0025);
}

}  // namespace
