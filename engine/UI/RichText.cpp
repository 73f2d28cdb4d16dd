/*
 * Turns a label with inline tags into runs of text and sprites, each with its size and colour, or
 * into the bare visible text. Both results come from Scan, which cuts the label into literal
 * pieces and tags read by ParseTag and hands them to two callbacks in order. The callbacks hold
 * the state: ParseRichText keeps stacks of open sizes and colours, StripRichText just their
 * depths. Both must refuse the same closing tags, or their visible texts would differ.
 */
#include "engine/UI/RichText.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/Core/FloatChars.h"

namespace Engine {

namespace {

// One parsed tag. ParseTag fills the fields that belong to Type and leaves the others at their
// defaults.
struct Tag {
    enum class Type { Sprite, Size, SizeClose, Color, ColorClose } Type = Type::Sprite;
    int SpriteIndex = 0;
    float Size = 0.0f;
    bool SizeIsPercent = false;
    Engine::Color Color;
    bool ColorHasAlpha = false;
};

char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
    }
    return true;
}

// On a match, value receives what follows the prefix.
bool ConsumePrefixNoCase(std::string_view body, std::string_view prefix, std::string_view& value) {
    if (body.size() < prefix.size() || !EqualsNoCase(body.substr(0, prefix.size()), prefix)) return false;
    value = body.substr(prefix.size());
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t CountDigits(std::string_view s, std::size_t from) {
    std::size_t n = 0;
    while (from + n < s.size() && IsDigit(s[from + n])) ++n;
    return n;
}

std::optional<int> ParseIndex(std::string_view s) {
    // Checking for digits first refuses signs and spaces, which leaves overflow of int as the case
    // for from_chars to report.
    if (s.empty() || CountDigits(s, 0) != s.size()) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Plain decimals only ("12", "12.5"): from_chars alone would also take exponents, "inf" and "nan".
std::optional<float> ParseDecimal(std::string_view s) {
    const std::size_t whole = CountDigits(s, 0);
    if (whole == 0) return std::nullopt;
    if (whole != s.size()) {
        if (s[whole] != '.') return std::nullopt;
        // Digits are needed after the point too, and nothing may follow them: "12.5" passes as 2 +
        // 1 + 1 == 4, while "12." has no fraction and fails.
        const std::size_t fraction = CountDigits(s, whole + 1);
        if (fraction == 0 || whole + 1 + fraction != s.size()) return std::nullopt;
    }
    float value = 0.0f;
    auto [end, error] = FloatFromChars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    if (error != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return value;
}

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    const char lower = ToLowerAscii(c);
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

bool ParseHexColor(std::string_view s, Color& color, bool& hasAlpha) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Alpha starts opaque because the six-digit form fills only the first three channels.
    uint8_t channels[4] = {0, 0, 0, 255};
    // Seven characters give three rounds and nine give four, so the second digit's index stays
    // inside the string. In "#FF8000" the middle pair "80" becomes 8 * 16 + 0 = 128.
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        const int high = HexValue(s[1 + i * 2]);
        const int low = HexValue(s[2 + i * 2]);
        if (high < 0 || low < 0) return false;
        channels[i] = static_cast<uint8_t>(high * 16 + low);
    }
    color = Color::FromRGBA32(channels[0], channels[1], channels[2], channels[3]);
    hasAlpha = s.size() == 9;
    return true;
}

// body is what sits between '<' and '>'.
std::optional<Tag> ParseTag(std::string_view body) {
    Tag tag;
    std::string_view value;
    // Closing tags must match the whole body, so "/size " with a trailing space is no tag and
    // stays visible.
    if (EqualsNoCase(body, "/size")) {
        tag.Type = Tag::Type::SizeClose;
    } else if (EqualsNoCase(body, "/color")) {
        tag.Type = Tag::Type::ColorClose;
    } else if (ConsumePrefixNoCase(body, "sprite=", value)) {
        const std::optional<int> index = ParseIndex(value);
        if (!index) return std::nullopt;
        tag.Type = Tag::Type::Sprite;
        tag.SpriteIndex = *index;
    } else if (ConsumePrefixNoCase(body, "size=", value)) {
        tag.SizeIsPercent = !value.empty() && value.back() == '%';
        // The number is parsed without its percent sign; a lone "%" leaves nothing and
        // ParseDecimal refuses it.
        if (tag.SizeIsPercent) value.remove_suffix(1);
        const std::optional<float> size = ParseDecimal(value);
        if (!size) return std::nullopt;
        tag.Type = Tag::Type::Size;
        tag.Size = *size;
    } else if (ConsumePrefixNoCase(body, "color=", value)) {
        if (!ParseHexColor(value, tag.Color, tag.ColorHasAlpha)) return std::nullopt;
        tag.Type = Tag::Type::Color;
    } else {
        return std::nullopt;
    }
    return tag;
}

// Walks the label, handing literal text to onText and well-formed tags to onTag. onTag returns false to
// refuse a tag (a closing tag with nothing open), which then stays in the text as written.
template <typename OnText, typename OnTag>
void Scan(std::string_view text, OnText&& onText, OnTag&& onTag) {
    // Start of the text not yet handed out. It stays behind pos after a malformed tag, which
    // thereby goes out as part of the next literal piece.
    std::size_t literalStart = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('<', pos);
        if (open == std::string_view::npos) break;
        // A '<' before the next '>' means this one opens no tag; the later one may.
        const std::size_t close = text.find_first_of("<>", open + 1);
        if (close == std::string_view::npos) break;
        if (text[close] == '<') {
            pos = close;
            continue;
        }
        if (const std::optional<Tag> tag = ParseTag(text.substr(open + 1, close - open - 1))) {
            // The text before a tag goes out first, so that it still gets the size and colour in
            // force before the tag.
            if (open > literalStart) onText(text.substr(literalStart, open - literalStart));
            // A refused tag becomes the start of the next literal piece, brackets included.
            literalStart = onTag(*tag) ? close + 1 : open;
        }
        pos = close + 1;
    }
    if (literalStart < text.size()) onText(text.substr(literalStart));
}

}  // namespace

std::vector<RichTextRun> ParseRichText(std::string_view text, float baseSize, Color baseColor) {
    std::vector<RichTextRun> runs;
    ParseRichText(text, baseSize, baseColor, runs);
    return runs;
}

void ParseRichText(std::string_view text, float baseSize, Color baseColor, std::vector<RichTextRun>& runs) {
    // Sizes and colours nest independently, so a size may close while a colour opened inside it is
    // still open.
    std::vector<float> sizes;
    std::vector<Color> colors;
    std::size_t used = 0;

    // Overwrites the caller's old runs first so their strings keep their buffers.
    auto nextRun = [&]() -> RichTextRun& {
        if (used == runs.size()) runs.emplace_back();
        return runs[used++];
    };
    auto size = [&] { return sizes.empty() ? baseSize : sizes.back(); };
    auto color = [&] { return colors.empty() ? baseColor : colors.back(); };

    auto onText = [&](std::string_view piece) {
        // Joins pieces that look the same: "a</size>b" arrives as "a" and "</size>b", since
        // nothing is open, and ends up as one run. A sprite in between keeps its neighbours apart.
        if (used > 0) {
            RichTextRun& last = runs[used - 1];
            if (last.Kind == RichTextRun::Kind::Text && last.Size == size() && last.Color == color()) {
                last.Text.append(piece);
                return;
            }
        }
        RichTextRun& run = nextRun();
        run.Kind = RichTextRun::Kind::Text;
        run.Text.assign(piece);
        // A reused run may still hold the index of an earlier sprite.
        run.SpriteIndex = -1;
        run.Size = size();
        run.Color = color();
    };

    auto onTag = [&](const Tag& tag) {
        switch (tag.Type) {
            case Tag::Type::Sprite: {
                RichTextRun& run = nextRun();
                run.Kind = RichTextRun::Kind::Sprite;
                run.Text.clear();
                run.SpriteIndex = tag.SpriteIndex;
                run.Size = size();
                run.Color = color();
                return true;
            }
            case Tag::Type::Size:
                // Percentages refer to the base size, not the enclosing one: with a base of 40,
                // "50%" gives 20 even inside another size tag.
                sizes.push_back(tag.SizeIsPercent ? baseSize * tag.Size / 100.0f : tag.Size);
                return true;
            case Tag::Type::Color:
                // A colour written without alpha takes that of the base colour, so a faded label
                // stays faded throughout, even inside a colour tag that has its own alpha.
                colors.push_back(tag.ColorHasAlpha ? tag.Color : tag.Color.WithAlpha(baseColor.a));
                return true;
            case Tag::Type::SizeClose:
                // Returning false makes Scan keep the unmatched closing tag as visible text.
                if (sizes.empty()) return false;
                sizes.pop_back();
                return true;
            case Tag::Type::ColorClose:
                if (colors.empty()) return false;
                colors.pop_back();
                return true;
        }
        return false;
    };

    Scan(text, onText, onTag);
    // Drops what is left of a longer earlier result; an empty label leaves no runs.
    runs.resize(used);
}

std::string StripRichText(std::string_view text) {
    std::string visible;
    // Tags only ever shorten the label, so this one reservation is enough.
    visible.reserve(text.size());
    // Depths suffice here, because the values matter only for deciding whether a closing tag has a
    // partner.
    int sizeDepth = 0;
    int colorDepth = 0;
    auto onText = [&](std::string_view piece) { visible.append(piece); };
    auto onTag = [&](const Tag& tag) {
        switch (tag.Type) {
            case Tag::Type::Sprite:
                // A sprite adds no character to the result.
                return true;
            case Tag::Type::Size:
                ++sizeDepth;
                return true;
            case Tag::Type::Color:
                ++colorDepth;
                return true;
            case Tag::Type::SizeClose:
                if (sizeDepth == 0) return false;
                --sizeDepth;
                return true;
            case Tag::Type::ColorClose:
                if (colorDepth == 0) return false;
                --colorDepth;
                return true;
        }
        return false;
    };
    Scan(text, onText, onTag);
    return visible;
}

}  // namespace Engine
