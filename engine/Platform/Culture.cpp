/*
 * Formats numbers and time spans from .NET-style custom format strings. Floating-point values and
 * integers are both reduced to a sign, a digit string and a decimal scale, then share one path
 * that parses the format, rounds on the decimal digits and lays out the text with the current
 * separator. Time spans take a separate path: seconds become whole ticks, which are split into
 * fields and written out while the format is scanned. The separator comes from an override if one
 * is set, otherwise from a cached read of the user's locale.
 */
#include "engine/Platform/Culture.h"

#include <langinfo.h>
#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "engine/Core/ProcessState.h"

namespace Engine {

namespace {

// An override wins over the system value. An empty systemSeparator means the locale has not been
// read yet, not that it lacks a separator.
struct CultureState {
    std::optional<std::string> overrideSeparator;
    std::optional<std::string> systemSeparator;
};

CultureState& State() {
    static CultureState state;
    return state;
}

// Reads the numeric locale that the environment names without touching the process's global C
// locale, so that printf and the JSON code keep their '.' whatever the user's language.
std::string ReadSystemSeparator() {
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return ".";
    std::string separator;
    // The text belongs to the locale object, so it is copied before freelocale releases it.
    if (const char* radix = nl_langinfo_l(RADIXCHAR, locale); radix && *radix) separator = radix;
    freelocale(locale);
    return separator.empty() ? "." : separator;
}

// A number as .NET keeps it while formatting: value = 0.Digits x 10^Scale, no trailing zeros;
// no digits at all means zero.
struct DecimalDigits {
    bool Negative = false;
    std::string Digits;
    int Scale = 0;
};

// Prints the magnitude in scientific form and takes it apart: 1234.5 becomes "1.2345...e+03",
// which gives Digits "12345" and Scale 4. Expects a finite value, because the exponent is searched
// for without a check; both FormatNumber overloads filter out the rest first.
DecimalDigits FromFloating(double value, int significantDigits) {
    DecimalDigits number;
    if (value == 0.0) return number;
    number.Negative = value < 0.0;
    // Both round the exact binary value to nearest, ties to even, like the runtime's shortest-digits generator
    // does at a fixed precision; to_chars gives printf's very digits without its cost (the money texts).
    char buffer[64];
#if defined(__cpp_lib_to_chars)
    // One byte of the buffer is held back because to_chars writes no terminator, and atoi below
    // needs one.
    const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                                                   std::chars_format::scientific, significantDigits - 1);
    *end.ptr = '\0';
#else
    std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, std::fabs(value));
#endif
    const std::string_view text(buffer);
    const size_t exponentAt = text.find('e');
    for (size_t i = 0; i < exponentAt; ++i) {
        if (text[i] != '.') number.Digits.push_back(text[i]);
    }
    // The printed form has one digit before the point while Scale counts from 0.Digits, hence the
    // extra 1.
    number.Scale = std::atoi(buffer + exponentAt + 1) + 1;
    while (!number.Digits.empty() && number.Digits.back() == '0') number.Digits.pop_back();
    return number;
}

struct NumberFormat {
    int MinIntegerDigits = 0;
    int MinDecimals = 0;
    int MaxDecimals = 0;
};

// Turns a format into digit counts: "#0.0#" gives one required integer digit and between one and
// two decimals.
NumberFormat ParseNumberFormat(std::string_view format) {
    NumberFormat parsed;
    size_t i = 0;
    bool sawZero = false;
    int placeholders = 0;
    for (; i < format.size() && (format[i] == '0' || format[i] == '#'); ++i, ++placeholders) {
        // Every placeholder from the first '0' on is a required integer digit.
        sawZero = sawZero || format[i] == '0';
        if (sawZero) parsed.MinIntegerDigits += 1;
    }
    if (i < format.size() && format[i] == '.') {
        for (++i; i < format.size() && (format[i] == '0' || format[i] == '#'); ++i, ++placeholders) {
            parsed.MaxDecimals += 1;
            // Every fraction placeholder up to the last '0' is always shown.
            if (format[i] == '0') parsed.MinDecimals = parsed.MaxDecimals;
        }
    }
    // Leftover characters mean something outside the grammar, such as the comma in "#,##0". A
    // format without a single placeholder is refused too, so "" and "." both throw.
    if (i != format.size() || placeholders == 0) {
        throw std::invalid_argument("unsupported numeric format \"" + std::string(format) + "\"");
    }
    return parsed;
}

// Rounds half away from zero at the given number of decimals, on the decimal digits.
void RoundToDecimals(DecimalDigits& number, int decimals) {
    // The number of leading digits that survive. For 3.14159 at two decimals Scale is 1, so keep
    // is 3 and "314" stays. A negative count means the value lies below a tenth of the last shown
    // place, so it becomes zero.
    const int keep = number.Scale + decimals;
    if (keep < 0) {
        number.Digits.clear();
    } else if (static_cast<size_t>(keep) < number.Digits.size()) {
        // The first dropped digit decides alone. As the sign is stored apart, this rounds away
        // from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
        const bool up = number.Digits[keep] >= '5';
        number.Digits.resize(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && number.Digits[i] == '9') number.Digits[i--] = '0';
            if (i >= 0) {
                number.Digits[i] += 1;
            } else {
                // Each kept digit was a 9, or none was kept, so the carry opens a new leading
                // place. 9.99 at one decimal goes from "99" to "00" to "100" with Scale 2, which
                // is 10; 0.6 at no decimals becomes 1.
                number.Digits.insert(number.Digits.begin(), '1');
                number.Scale += 1;
            }
        }
    }
    while (!number.Digits.empty() && number.Digits.back() == '0') number.Digits.pop_back();
    if (number.Digits.empty()) {
        // A value that rounds to zero shows no sign.
        number.Negative = false;
        number.Scale = 0;
    }
}

// Takes the number by value because rounding alters it. Rounding has to come before the integer
// part is built, since a carry can add an integer digit.
std::string Render(DecimalDigits number, std::string_view format) {
    const NumberFormat parsed = ParseNumberFormat(format);
    RoundToDecimals(number, parsed.MaxDecimals);

    // Positions outside the stored digits read as '0'. This restores stripped trailing zeros and
    // the zeros after the point in small values: 0.05 is "5" with Scale -1, so its decimals read
    // '0', then '5'.
    auto digitAt = [&](int position) {
        return position >= 0 && static_cast<size_t>(position) < number.Digits.size() ? number.Digits[position] : '0';
    };

    std::string integer;
    for (int p = 0; p < number.Scale; ++p) integer.push_back(digitAt(p));
    if (static_cast<int>(integer.size()) < parsed.MinIntegerDigits) {
        integer.insert(0, parsed.MinIntegerDigits - integer.size(), '0');
    }

    std::string fraction;
    // Fills every allowed decimal first, then trims zeros down to the required count: 1.5 under
    // "0.0#" goes from "50" to "5".
    for (int d = 0; d < parsed.MaxDecimals; ++d) fraction.push_back(digitAt(number.Scale + d));
    while (static_cast<int>(fraction.size()) > parsed.MinDecimals && fraction.back() == '0') fraction.pop_back();

    std::string result;
    if (number.Negative) result.push_back('-');
    result += integer;
    // With no decimals left the separator is dropped as well, so 3 under "0.##" is "3".
    if (!fraction.empty()) result += Culture::DecimalSeparator() + fraction;
    return result;
}

std::string SpecialValue(double value) {
    // NaN must be tested first, because it compares false with zero and would otherwise come out
    // as "Infinity".
    if (std::isnan(value)) return "NaN";
    return value < 0.0 ? "-Infinity" : "Infinity";
}

// The width is a minimum: 5 at width 2 gives "05", while 123 stays whole.
std::string Padded(int64_t value, int width) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
    return text;
}

[[noreturn]] void BadTimeSpanFormat(std::string_view format) {
    throw std::invalid_argument("unsupported time-span format \"" + std::string(format) + "\"");
}

}  // namespace

std::string Culture::DecimalSeparator() {
    auto& s = State();
    if (s.overrideSeparator) return *s.overrideSeparator;
    if (!s.systemSeparator) s.systemSeparator = ReadSystemSeparator();
    return *s.systemSeparator;
}

void Culture::SetDecimalSeparator(std::string separator) {
    State().overrideSeparator = std::move(separator);
}

// Clears the cached locale value too, so a changed environment is picked up at the next use.
void Culture::UseSystemDecimalSeparator() {
    auto& s = State();
    s.overrideSeparator.reset();
    s.systemSeparator.reset();
}

std::string Culture::FormatNumber(double value, std::string_view format) {
    if (!std::isfinite(value)) {
        // Called just for its exception, so that a bad format fails for NaN and infinities as it
        // does for ordinary numbers.
        ParseNumberFormat(format);
        return SpecialValue(value);
    }
    // Cutting to 15 digits hides binary noise before the decimal rounding: 2.675 is stored
    // slightly below itself, yet reads as 2.675 here and shows as 2.68 under "0.00".
    return Render(FromFloating(value, 15), format);
}

std::string Culture::FormatNumber(float value, std::string_view format) {
    if (!std::isfinite(value)) {
        ParseNumberFormat(format);
        return SpecialValue(value);
    }
    // Widening 0.1f exposes digits like 0.100000001; seven significant digits bring it back to
    // 0.1.
    return Render(FromFloating(static_cast<double>(value), 7), format);
}

// Works from the integer's own digits, so large 64-bit values keep full precision instead of
// passing through a double. Zero keeps the empty digit string, which also means the trimming loop
// meets a nonzero digit and stops.
std::string Culture::FormatInteger(bool negative, uint64_t magnitude, std::string_view format) {
    DecimalDigits number;
    if (magnitude != 0) {
        number.Negative = negative;
        number.Digits = std::to_string(magnitude);
        // Taken before the zeros are trimmed: 1200 becomes "12" with Scale 4.
        number.Scale = static_cast<int>(number.Digits.size());
        while (number.Digits.back() == '0') number.Digits.pop_back();
    }
    return Render(std::move(number), format);
}

std::string Culture::FormatTimeSpan(double seconds, std::string_view format) {
    // Whole ticks, truncated: a span never shows more time than it holds.
    const double ticks = std::trunc(seconds * 1e7);
    // Written as a negated comparison so that NaN is rejected too. The bound sits just under the
    // int64 limit, which keeps the cast below defined.
    if (!(std::fabs(ticks) < 9.2e18)) throw std::out_of_range("time span out of range");
    return FormatTimeSpanTicks(static_cast<int64_t>(ticks), format);
}

std::string Culture::FormatTimeSpanTicks(int64_t ticks, std::string_view format) {
    constexpr int64_t TicksPerSecond = 10'000'000;
    // The magnitude only: custom formats leave the sign to the caller. Done in unsigned arithmetic
    // so that the most negative span does not overflow.
    const uint64_t magnitude = ticks < 0 ? static_cast<uint64_t>(-(ticks + 1)) + 1 : static_cast<uint64_t>(ticks);
    const uint64_t totalSeconds = magnitude / TicksPerSecond;
    const int64_t fraction = static_cast<int64_t>(magnitude % TicksPerSecond);
    // Hours, minutes and seconds wrap at their unit and the excess moves up: 90061 seconds is 1
    // day, 1 hour, 1 minute and 1 second. A format without 'd' therefore shows 25 hours as 1.
    const int64_t days = static_cast<int64_t>(totalSeconds / 86400);
    const int64_t hours = static_cast<int64_t>(totalSeconds / 3600 % 24);
    const int64_t minutes = static_cast<int64_t>(totalSeconds / 60 % 60);
    const int64_t secs = static_cast<int64_t>(totalSeconds % 60);

    std::string result;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // A run of one repeated character forms one specifier and its length sets the width.
        // Escapes and quotes replace run below with the number of characters they consume.
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) ++run;
        switch (c) {
            case 'd':
                if (run > 8) BadTimeSpanFormat(format);
                result += Padded(days, static_cast<int>(run));
                break;
            case 'h':
            case 'm':
            case 's':
                if (run > 2) BadTimeSpanFormat(format);
                result += Padded(c == 'h' ? hours : c == 'm' ? minutes : secs, static_cast<int>(run));
                break;
            case 'f':
            case 'F': {
                if (run > 7) BadTimeSpanFormat(format);
                // Pads to all seven places before cutting, so leading zeros survive and the rest
                // is truncated: 0.05 seconds is 500000 ticks, "0500000", and "ff" shows "05". 'F'
                // then drops trailing zeros, possibly all of them.
                std::string digits = Padded(fraction, 7).substr(0, run);
                if (c == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                }
                result += digits;
                break;
            }
            case '\\':
                if (i + 1 >= format.size()) BadTimeSpanFormat(format);
                result.push_back(format[i + 1]);
                run = 2;
                break;
            case '\'':
            case '"': {
                // Copies up to the matching quote, with a backslash protecting the next character.
                // A quote that is never closed throws.
                size_t j = i + 1;
                for (; j < format.size() && format[j] != c; ++j) {
                    if (format[j] == '\\') {
                        if (++j >= format.size()) BadTimeSpanFormat(format);
                    }
                    result.push_back(format[j]);
                }
                if (j >= format.size()) BadTimeSpanFormat(format);
                run = j + 1 - i;
                break;
            }
            case '%':
                // Marks a lone specifier; it must be followed by one.
                if (i + 1 >= format.size() || format[i + 1] == '%') BadTimeSpanFormat(format);
                run = 1;
                break;
            default:
                // Separators are no exception: a bare ':' throws and has to be escaped or quoted,
                // as in "hh\:mm".
                BadTimeSpanFormat(format);
        }
        i += run;
    }
    return result;
}

namespace {
// Registers the reset during static initialisation, with the function that clears both the
// override and the cached locale value.
const Engine::ProcessState::Entry decimalSeparatorReset{"decimal separator", Engine::ProcessState::Scope::Machine,
                                                        Engine::ProcessState::EngineRank,
                                                        &Culture::UseSystemDecimalSeparator};
}  // namespace

}  // namespace Engine
