#pragma once

#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Math/Color.h"
#include "engine/Render/Sprite.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"

namespace Content::Ui {

// Small helpers for laying out the canvas in the scene builders; sizes and positions are canvas units.

// An element anchored at one point of its parent (0..1 on each axis), at a position from that point.
Engine::GameObject* Element(const std::string& name, Engine::Transform* parent, Engine::Vector2 anchor,
                            Engine::Vector2 position, Engine::Vector2 size);
// An element stretched over its whole parent.
Engine::GameObject* Stretched(const std::string& name, Engine::Transform* parent);

Engine::Image* AddImage(Engine::GameObject* go, Engine::SpriteRef sprite, Engine::Color color = {});
Engine::Text* AddText(Engine::GameObject* go, const std::string& text, float fontSize, Engine::Color color = {},
                      Engine::Text::Alignment alignment = Engine::Text::Alignment::Center);
Engine::CanvasGroup* AddGroup(Engine::GameObject* go);

// Every button takes touches over at least this many canvas units each way, 44 CSS pixels on the smallest
// phone the page serves (360 x 640, three units a pixel) with room for a popup drawn a little smaller to fit.
inline constexpr float MinTouchSize = 150.0f;

// The margin that grows a control of this size to MinTouchSize each way.
inline Engine::Vector2 TouchMarginFor(Engine::Vector2 size) {
    return {size.x < MinTouchSize ? (MinTouchSize - size.x) / 2.0f : 0.0f,
            size.y < MinTouchSize ? (MinTouchSize - size.y) / 2.0f : 0.0f};
}

// The caption colour that reads on a button of this tint (Merge::MergeButton::CaptionInkOn).
Engine::Color CaptionInk(Engine::Color tint);

// A button: a raycast-target image with the button component and an optional caption.
template <class TButton>
TButton* Button(const std::string& name, Engine::Transform* parent, Engine::Vector2 anchor, Engine::Vector2 position,
                Engine::Vector2 size, Engine::SpriteRef sprite, Engine::Color color, const std::string& caption = "",
                float fontSize = 56.0f) {
    Engine::GameObject* go = Element(name, parent, anchor, position, size);
    AddImage(go, std::move(sprite), color)->SetTouchMargin(TouchMarginFor(size));
    auto* button = go->AddComponent<TButton>();
    if (!caption.empty()) {
        Engine::GameObject* label = Stretched("label", go->GetTransform());
        AddText(label, caption, fontSize, CaptionInk(color));
    }
    return button;
}

}  // namespace Content::Ui
