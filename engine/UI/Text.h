#pragma once

#include <string>
#include <vector>

#include "engine/Render/InlineSprites.h"
#include "engine/Render/Sprite.h"
#include "engine/UI/Graphic.h"

namespace Engine {

// A rich-text label on the canvas (<sprite=N>, <size=N>, <color=#RRGGBB>), laid out in its rectangle.
class Text : public Graphic {
public:
    enum class Alignment { Left, Center, Right };

    Text() {
        AddKind(TextKind);
        SetRaycastTarget(false);
    }

    const std::string& GetText() const { return text; }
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
    Alignment GetAlignment() const { return alignment; }
    void SetAlignment(Alignment value) {
        alignment = value;
        ++revision;
    }
    void SetSpriteAsset(int index, SpriteRef sprite) {
        if (spriteAssets.Set(index, std::move(sprite))) ++revision;
    }
    SpriteRef SpriteAt(int index) const { return spriteAssets.At(index); }
    uint64_t Revision() const { return revision; }

    // For labels that receive long or unknown text: text that does not fit the rectangle is drawn smaller, down to
    // minFontSize (canvas units), and what still does not fit then ends in an ellipsis. 0 turns it off: the text
    // wraps at the rectangle's width and may run past its height.
    void SetFitToBox(float minFontSize) {
        if (minFontSize != fitMinFontSize) {
            fitMinFontSize = minFontSize;
            ++revision;
        }
    }
    float FitMinFontSize() const { return fitMinFontSize; }
    bool FitsToBox() const { return fitMinFontSize > 0.0f; }

private:
    std::string text;
    float fontSize = 48.0f;  // canvas units
    float fitMinFontSize = 0.0f;
    Alignment alignment = Alignment::Center;
    InlineSprites spriteAssets;
    uint64_t revision = 0;
};

}  // namespace Engine
