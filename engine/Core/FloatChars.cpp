/*
 * Writes floating-point numbers as the shortest text that reads back to the same value, and reads
 * them again, with the interface of std::to_chars and std::from_chars. Where the standard library
 * offers these for floating point, the public functions at the end forward to it; elsewhere they
 * use the portable versions built on snprintf, strtod and strtof. Writing searches for the fewest
 * digits, then picks fixed or scientific form by length. Reading first measures how much text
 * forms a number, then converts just that part.
 */
#include "engine/Core/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace Engine {

namespace Detail {
namespace {

// Shortest decimal digits of a finite, non-negative value: value ≈ 0.d1d2...dn × 10^(exponent + 1),
// i.e. d1.d2...dn × 10^exponent.
struct Decimal {
    // At most 17 digits are stored, the max_digits10 of a double. They are not a terminated
    // string; count says how many are valid.
    char digits[24] = {};
    int count = 0;
    int exponent = 0;
};

double ReadBack(const char* text, double) {
    return std::strtod(text, nullptr);
}
// The second parameter only selects the overload. A float is read with strtof directly, since
// rounding to double first and then to float could give a different result.
float ReadBack(const char* text, float) {
    return std::strtof(text, nullptr);
}

// Reads printf's "%.Ne" output ("d.ddde+XX") into digits and exponent.
void ParseScientific(const char* text, Decimal& out) {
    out.count = 0;
    const char* p = text;
    // Relies on an 'e' being there, so the value must be finite; ShortestToChars deals with nan
    // and infinity before it gets here.
    for (; *p != 'e'; ++p)
        if (*p != '.') out.digits[out.count++] = *p;
    out.exponent = std::atoi(p + 1);
}

void WriteScientific(const Decimal& d, char* text, std::size_t size) {
    char mantissa[32];
    int n = 0;
    mantissa[n++] = d.digits[0];
    if (d.count > 1) {
        mantissa[n++] = '.';
        for (int i = 1; i < d.count; ++i) mantissa[n++] = d.digits[i];
    }
    mantissa[n] = '\0';
    // The exponent gets a sign and at least two digits: digits 125 with exponent 1 become
    // "1.25e+01".
    std::snprintf(text, size, "%se%+03d", mantissa, d.exponent);
}

// The decimal one unit of the last digit up or down from d, with the same number of digits.
Decimal Neighbour(Decimal d, bool up) {
    int i = d.count - 1;
    if (up) {
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        // The loop turned every digit from the end that was 9 into 0; i below zero means that all
        // of them were.
        if (i < 0) {  // 9.99 -> 10.00: one digit more, shift back to keep the count
            d.digits[0] = '1';
            for (int k = 1; k < d.count; ++k) d.digits[k] = '0';
            ++d.exponent;
        } else {
            ++d.digits[i];
        }
    } else {
        while (i >= 0 && d.digits[i] == '0') d.digits[i--] = '9';
        --d.digits[i];             // i >= 0: the leading digit of a %e mantissa is never 0 for a non-zero value
        if (d.digits[0] == '0') {  // 1.00e5 -> 9.99e4: below a power of ten the digits are finer
            // With a single digit nothing is moved and the 9 takes its place: 1e5 goes down to
            // 9e4.
            std::memmove(d.digits, d.digits + 1, static_cast<std::size_t>(d.count - 1));
            d.digits[d.count - 1] = '9';
            --d.exponent;
        }
    }
    return d;
}

template <class Number>
Decimal ShortestDigits(Number value) {
    constexpr int MostDigits = std::numeric_limits<Number>::max_digits10;
    Decimal d;
    char text[64];
    // The single digit 0 with exponent 0 comes out as "0" in fixed form. Neighbour cannot handle
    // zero, as it counts on a leading digit that is not 0.
    if (value == 0) {
        d.digits[0] = '0';
        d.count = 1;
        return d;
    }
    // Precision counts the digits after the point, so this tries one digit up to max_digits10, a
    // length that is sure to read back. 0.1 already stops at the first try, "1e-01".
    for (int precision = 0; precision < MostDigits; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
        const Number back = ReadBack(text, value);
        ParseScientific(text, d);
        if (back == value) break;
        // The nearest decimal of this length missed; at a power of two the interval that reads back is
        // wider on one side, so the decimal on the value's other side may still be in it.
        const Decimal other = Neighbour(d, back < value);
        WriteScientific(other, text, sizeof text);
        if (ReadBack(text, value) == value) {
            d = other;
            break;
        }
    }
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    // At least one digit is left, so the callers can rely on digits[0].
    return d;
}

std::to_chars_result Put(char* first, char* last, const char* text, std::size_t length) {
    // Nothing is written when the text does not fit, and the result points at last, as
    // std::to_chars reports it. No terminator is added on success either.
    if (static_cast<std::size_t>(last - first) < length) return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc{}};
}

template <class Number>
std::to_chars_result ShortestToChars(char* first, char* last, Number value) {
    char text[400];  // the longest fixed text of a double (an integer below 1.8e308) fits
    std::size_t n = 0;
    // The sign bit rather than a comparison with zero, so negative zero keeps its minus and is
    // written as "-0".
    if (std::signbit(value)) text[n++] = '-';
    if (std::isnan(value))
        return Put(first, last, text, n + static_cast<std::size_t>(std::snprintf(text + n, 8, "nan")));
    if (std::isinf(value))
        return Put(first, last, text, n + static_cast<std::size_t>(std::snprintf(text + n, 8, "inf")));
    const Number magnitude = std::fabs(value);
    const Decimal d = ShortestDigits(magnitude);
    const int e = d.exponent;
    const int exponentDigits = std::abs(e) >= 100 ? 3 : 2;
    // The 2 is for the 'e' and the exponent's sign: 1.5e-07 has 2 digits, a point, these two and 2
    // exponent digits, 7 in all.
    const int scientificLength = d.count + (d.count > 1 ? 1 : 0) + 2 + exponentDigits;
    // The three cases are a whole number, a point among the digits, and leading zeros after "0.".
    // 1234.5 has 5 digits and a point, so 6; 0.0015 has 2 digits and exponent -3, so 2 + 1 + 3 =
    // 6.
    const int fixedLength = e >= d.count - 1 ? e + 1 : (e >= 0 ? d.count + 1 : d.count + 1 - e);
    // A tie goes to fixed form: 10000 and "1e+04" both take 5 characters, so it is written 10000,
    // while 100000 becomes "1e+05".
    if (fixedLength <= scientificLength) {
        if (e >= d.count - 1) {
            // A whole number: its exact digits, which are as short as the shortest digits padded with zeros
            // and closer to the value.
            n += static_cast<std::size_t>(
                std::snprintf(text + n, sizeof text - n, "%.0f", static_cast<double>(magnitude)));
        } else if (e >= 0) {
            // Exponent e puts e + 1 digits before the point: 12345 with exponent 3 splits into
            // 1234 and 5.
            std::memcpy(text + n, d.digits, static_cast<std::size_t>(e + 1));
            n += static_cast<std::size_t>(e + 1);
            text[n++] = '.';
            std::memcpy(text + n, d.digits + e + 1, static_cast<std::size_t>(d.count - e - 1));
            n += static_cast<std::size_t>(d.count - e - 1);
        } else {
            text[n++] = '0';
            text[n++] = '.';
            // Exponent -3 gives two zeros after the point, as in 0.0015.
            for (int i = 0; i < -e - 1; ++i) text[n++] = '0';
            std::memcpy(text + n, d.digits, static_cast<std::size_t>(d.count));
            n += static_cast<std::size_t>(d.count);
        }
    } else {
        WriteScientific(d, text + n, sizeof text - n);
        n += std::strlen(text + n);
    }
    return Put(first, last, text, n);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Tests for a prefix only, and word has to be in lower case because just the text is folded. The
// text need not be terminated, so last is checked before each character is read.
bool MatchesWord(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p) {
        if (p == last) return false;
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *word) return false;
    }
    return true;
}

// The length of the text std::from_chars would take (0: none), following its pattern: an optional minus,
// then "inf", "infinity", "nan", "nan(chars)", or digits with an optional point and, as the format allows,
// an exponent.
std::size_t MatchNumber(const char* first, const char* last, std::chars_format format, bool& special) {
    const char* p = first;
    special = false;
    // A leading plus is not taken, so "+1" is no number here, as with std::from_chars.
    if (p != last && *p == '-') ++p;
    if (MatchesWord(p, last, "inf")) {
        special = true;
        // Takes the longer word when it is complete; "infinite" still matches, but only its first
        // three characters.
        p += MatchesWord(p, last, "infinity") ? 8 : 3;
        return static_cast<std::size_t>(p - first);
    }
    if (MatchesWord(p, last, "nan")) {
        special = true;
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (IsDigit(*q) || *q == '_' || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z'))) ++q;
            // Without the closing bracket only "nan" is taken and the bracket is left to the
            // caller.
            if (q != last && *q == ')') p = q + 1;
        }
        return static_cast<std::size_t>(p - first);
    }
    std::size_t digits = 0;
    while (p != last && IsDigit(*p)) ++p, ++digits;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && IsDigit(*p)) ++p, ++digits;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "-" do not.
    if (digits == 0) return 0;
    const bool fixed = (format & std::chars_format::fixed) == std::chars_format::fixed;
    const bool scientific = (format & std::chars_format::scientific) == std::chars_format::scientific;
    if (scientific) {
        // Looks ahead with a second pointer, and p moves only once an exponent digit is found. In
        // the general format "1e+" therefore gives "1" and leaves "e+" unread; with scientific
        // alone it is no number.
        const char* q = p;
        if (q != last && (*q == 'e' || *q == 'E')) {
            ++q;
            if (q != last && (*q == '+' || *q == '-')) ++q;
            if (q != last && IsDigit(*q)) {
                while (q != last && IsDigit(*q)) ++q;
                p = q;
            } else if (!fixed) {
                return 0;
            }
        } else if (!fixed) {
            return 0;  // scientific alone needs the exponent
        }
    }
    return static_cast<std::size_t>(p - first);
}

double Read(const char* text, double) {
    return std::strtod(text, nullptr);
}
float Read(const char* text, float) {
    return std::strtof(text, nullptr);
}

template <class Number>
std::from_chars_result ReadNumber(const char* first, const char* last, Number& value, std::chars_format format) {
    bool special = false;
    const std::size_t length = MatchNumber(first, last, format, special);
    if (length == 0) return {first, std::errc::invalid_argument};
    // strtod needs a terminated string, and ending it at the matched length keeps strtod from
    // taking more than the format allows: "1e5" read as fixed is cut to "1", and "0x1F" to "0".
    const std::string text(first, length);
    // strtod sets errno on a range error but does not clear it on success, so an older error would
    // be mistaken for one of this call.
    errno = 0;
    const Number read = Read(text.c_str(), value);
    const std::from_chars_result result{first + length, std::errc{}};
    // ERANGE may also be set for a subnormal result such as 1e-310, which is kept. Only a result
    // of infinity or zero is an error, and then value stays unchanged while the returned pointer
    // is past the number. A written "inf" is exempt.
    if (!special && errno == ERANGE && (std::isinf(read) || read == 0))
        return {result.ptr, std::errc::result_out_of_range};
    value = read;
    return result;
}

}  // namespace

// Compiled whichever branch below is chosen, so the portable code can be called even where the
// library has its own.
std::to_chars_result PortableFloatToChars(char* first, char* last, double value) {
    return ShortestToChars(first, last, value);
}
std::to_chars_result PortableFloatToChars(char* first, char* last, float value) {
    return ShortestToChars(first, last, value);
}
std::from_chars_result PortableFloatFromChars(const char* first, const char* last, double& value,
                                              std::chars_format format) {
    return ReadNumber(first, last, value, format);
}
std::from_chars_result PortableFloatFromChars(const char* first, const char* last, float& value,
                                              std::chars_format format) {
    return ReadNumber(first, last, value, format);
}

}  // namespace Detail

#if defined(__cpp_lib_to_chars)
// The feature macro is defined only by a library whose conversions cover floating point, not just
// integers.
std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value, std::chars_format format) {
    return std::from_chars(first, last, value, format);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value, std::chars_format format) {
    return std::from_chars(first, last, value, format);
}
#else
// The same signatures as in the branch above, so callers need not know which one was built.
std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return Detail::PortableFloatToChars(first, last, value);
}
std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return Detail::PortableFloatToChars(first, last, value);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value, std::chars_format format) {
    return Detail::PortableFloatFromChars(first, last, value, format);
}
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value, std::chars_format format) {
    return Detail::PortableFloatFromChars(first, last, value, format);
}
#endif

}  // namespace Engine
