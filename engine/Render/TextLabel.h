#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Math/Color.h"
#include "engine/Render/InlineSprites.h"
#include "engine/Render/Sprite.h"

namespace Engine {

// Rich text in the world (floating texts): inline sprites by index, size and colour tags.
class TextLabel : public Component {
public:
    TextLabel() { AddKind(TextLabelKind); }
    const std::string& Text() const { return text; }
    void SetText(std::string value) {
        if (value != text) {
            text = std::move(value);
            ++revision;
        }
    }
    float FontSize() const { return fontSize; }
    void SetFontSize(float value) {
        fontSize = value;
        ++revision;
    }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    // The label's own alpha, multiplied into every run's colour.
    float Alpha() const { return alpha; }
    void SetAlpha(float value) { alpha = value; }
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int value) { sortingOrder = value; }
    // Sprites for <sprite=N>, by index.
    void SetSpriteAsset(int index, SpriteRef sprite);
    SpriteRef SpriteAt(int index) const;
    // Changes whenever the laid-out content changes, so drawers can cache.
    uint64_t Revision() const { return revision; }

private:
    std::string text;
    float fontSize = 0.5f;  // world units
    Color color{};
    float alpha = 1.0f;
    int sortingOrder = 0;
    InlineSprites spriteAssets;
    uint64_t revision = 0;
};

inline void TextLabel::SetSpriteAsset(int index, SpriteRef sprite) {
    if (spriteAssets.Set(index, std::move(sprite))) ++revision;
}

inline SpriteRef TextLabel::SpriteAt(int index) const {
    return spriteAssets.At(index);
}

}  // namespace Engine
