#pragma once

#include "content/UiBuilder.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/RectTransform.h"
#include "engine/Math/Color.h"

namespace Ostrel::Games::Merge {
class MergeButton;
}

namespace Content {

namespace Merge = Ostrel::Games::Merge;
using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;

// The look every screen of the game shares: its colours, anchors and the popup frame.
namespace ScreenStyle {

inline const Color panelColor = Color::FromRGBA32(44, 36, 92);
inline const Color buttonColor = Color::FromRGBA32(255, 170, 40);
inline const Color dimColor{0.0f, 0.0f, 0.0f, 0.6f};
inline const Color gold = Color::FromRGBA32(255, 214, 90);
inline constexpr Vector2 top{0.5f, 1.0f};
inline constexpr Vector2 centre{0.5f, 0.5f};
inline constexpr Vector2 bottom{0.5f, 0.0f};

// A UI picture rasterised for the size it is drawn at.
Engine::SpriteRef Picture(const char* name, float w, float h);

// The part of a popup's full-screen root that its panel is centred in: clear of the banner's band, and shrunk
// so that content of `contentSize` (centred on it) fits on the screen.
GameObject* PopupArea(Transform* root, Vector2 contentSize);

// A popup root: full screen, a canvas group, a dimmed backdrop that swallows taps, and a centred panel.
GameObject* PopupRoot(const char* name, Transform* parent, Vector2 panelSize, Engine::CanvasGroup*& group,
                      Engine::RectTransform*& panel);

// A PopupRoot's panel made another size once its content is laid out, still fitted to the screen.
void ResizePopupPanel(Engine::RectTransform* panel, Vector2 panelSize);

// A popup of the MergePanel kind on a PopupRoot, its canvas group and panel bound.
template <class TPopup>
TPopup* MakePopup(const char* name, Transform* parent, Vector2 panelSize) {
    Engine::CanvasGroup* group = nullptr;
    Engine::RectTransform* panel = nullptr;
    auto* popup = PopupRoot(name, parent, panelSize, group, panel)->template AddComponent<TPopup>();
    popup->canvasGroup = group;
    popup->panelTransform = panel;
    return popup;
}

// A button's caption kept clear of the button's rim by inset canvas units on each side, and shrunk to fit there
// (down to minFontSize) when its text is too long.
Engine::Text* FitCaption(Merge::MergeButton* button, Vector2 inset, float minFontSize);

// The close cross of the full-height screens, top right of their panel.
Ostrel::Games::Merge::MergeButton* CloseCross(Engine::RectTransform* panel);

}  // namespace ScreenStyle
}  // namespace Content
