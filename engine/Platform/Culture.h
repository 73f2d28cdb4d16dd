#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

// The device's culture as far as the game shows numbers: the decimal separator, and formatting by
// .NET-style custom format strings ("0.##", "hh\:mm\:ss").
class Culture {
public:
    // The separator of the user's numeric locale (LC_ALL, LC_NUMERIC, LANG), read once; "." when unknown.
    static std::string DecimalSeparator();
    // Overrides the separator (tests, the console) until UseSystemDecimalSeparator().
    static void SetDecimalSeparator(std::string separator);
    // Drops the override; the locale is read again on next use.
    static void UseSystemDecimalSeparator();

    // Custom numeric format: integer placeholders ('0' a required digit, '#' an optional one), then
    // optionally '.' and fraction placeholders ('0' always shown, '#' dropped when zero). Rounds half away
    // from zero; doubles are first taken to 15 significant digits, floats to 7, as the game's runtime did.
    // A format outside this grammar throws std::invalid_argument.
    static std::string FormatNumber(double value, std::string_view format);
    static std::string FormatNumber(float value, std::string_view format);
    template <std::integral T>
    static std::string FormatNumber(T value, std::string_view format) {
        if constexpr (std::is_signed_v<T>) {
            // Written so that the most negative value does not overflow.
            if (value < 0)
                return FormatInteger(true, static_cast<uint64_t>(-(static_cast<int64_t>(value) + 1)) + 1, format);
        }
        return FormatInteger(false, static_cast<uint64_t>(value), format);
    }

    // Custom time-span format: d..dddddddd, h/hh (hours of the day), m/mm, s/ss, f..fffffff and F..FFFFFFF
    // (fractions), '\' before a literal character, 'quoted' or "quoted" literals, '%' before a lone
    // specifier. The sign is not shown, as in .NET custom formats. Bad formats throw std::invalid_argument.
    static std::string FormatTimeSpan(double seconds, std::string_view format);
    // The same, for a span in 100 ns ticks (differences of file times).
    static std::string FormatTimeSpanTicks(int64_t ticks, std::string_view format);

private:
    static std::string FormatInteger(bool negative, uint64_t magnitude, std::string_view format);
};

}  // namespace Engine
