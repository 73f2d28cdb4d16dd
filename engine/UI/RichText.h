#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math/Color.h"

namespace Engine {

// One piece of a rich-text label with a single style: either UTF-8 text or an inline sprite.
struct RichTextRun {
    enum class Kind { Text, Sprite } Kind = Kind::Text;
    std::string Text;
    int SpriteIndex = -1;
    // Font size in points, already resolved against the label's base size.
    float Size = 0.0f;
    Engine::Color Color;

    bool operator==(const RichTextRun&) const = default;
};

// Splits a label into styled runs. Understood tags:
//   <sprite=N>            inline sprite N (non-negative integer)
//   <size=N> <size=N%>    points, or percent of baseSize; closed by </size>
//   <color=#RRGGBB>       the label's base alpha is kept; closed by </color>
//   <color=#RRGGBBAA>
// Tag names and hex digits are case-insensitive. Size and colour nest. Anything else that looks like a tag,
// including a closing tag with nothing open, stays in the text exactly as written: labels come from data files
// and translators, and a typo must show up on screen rather than break the label.
// Adjacent text with the same style comes out as one run; sprite runs carry the size and colour in effect.
std::vector<RichTextRun> ParseRichText(std::string_view text, float baseSize, Color baseColor);
// Same, but fills runs (replacing its contents) so a label re-parsed every frame keeps its capacity.
void ParseRichText(std::string_view text, float baseSize, Color baseColor, std::vector<RichTextRun>& runs);

// The visible text of a label: tags removed, sprites dropped, malformed tags kept as written.
std::string StripRichText(std::string_view text);

}  // namespace Engine
