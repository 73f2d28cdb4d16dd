#include "engine/Core/Utf8.h"

#include <algorithm>
#include <iterator>

namespace Engine::Utf8 {

namespace {

struct Range {
    char32_t First;
    char32_t Last;
};

// Unicode's control (Cc) and format (Cf) characters as of Unicode 15, with the line and paragraph separators.
// The zero-width joiner goes too: the labels are drawn without a shaping engine, so an emoji sequence could not
// join on them anyway, and a joiner kept would only be an invisible character between letters.
constexpr Range Hidden[] = {
    {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

bool IsHidden(char32_t c) {
    const auto* after = std::upper_bound(std::begin(Hidden), std::end(Hidden), c,
                                         [](char32_t value, const Range& r) { return value < r.First; });
    return after != std::begin(Hidden) && c <= std::prev(after)->Last;
}

// The code point of a valid sequence of the given length.
char32_t Decode(std::string_view sequence, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(sequence[i])); };
    if (length == 1) return byte(0);
    char32_t c = byte(0) & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (byte(i) & 0x3Fu);
    return c;
}

}  // namespace

std::size_t SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < low || second > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
    return length;
}

std::string Displayable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text.substr(i));
        if (length == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD, the replacement character
            ++i;
            continue;
        }
        if (!IsHidden(Decode(text.substr(i), length))) out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace Engine::Utf8
