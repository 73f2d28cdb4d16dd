/*
 * Creates canvas objects and attaches one visual component at a time, returning the new object or
 * component so that callers can go on setting it up. Element and Stretched make the object, and
 * the Add functions then work on it, as the Button template does.
 */
#include "content/UiBuilder.h"

#include "game/UI/MergeButton.h"

namespace Content::Ui {

Engine::GameObject* Element(const std::string& name, Engine::Transform* parent, Engine::Vector2 anchor,
                            Engine::Vector2 position, Engine::Vector2 size) {
    Engine::GameObject* go = Engine::GameObject::CreateUI(name, parent);
    // Place takes the size before the position, the reverse of this function's own parameters;
    // both are Vector2, so a swap would still compile.
    go->GetRectTransform()->Place(anchor, size, position);
    return go;
}

Engine::GameObject* Stretched(const std::string& name, Engine::Transform* parent) {
    Engine::GameObject* go = Engine::GameObject::CreateUI(name, parent);
    go->GetRectTransform()->Stretch();
    return go;
}

// Callers may pass a null sprite, either for a plain tinted area or for a picture set later.
Engine::Image* AddImage(Engine::GameObject* go, Engine::SpriteRef sprite, Engine::Color color) {
    auto* image = go->AddComponent<Engine::Image>();
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    return image;
}

Engine::Text* AddText(Engine::GameObject* go, const std::string& text, float fontSize, Engine::Color color,
                      Engine::Text::Alignment alignment) {
    auto* label = go->AddComponent<Engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetAlignment(alignment);
    return label;
}

Engine::CanvasGroup* AddGroup(Engine::GameObject* go) {
    return go->AddComponent<Engine::CanvasGroup>();
}

// Forwarding from here keeps MergeButton's header out of UiBuilder.h, whose Button template needs
// the ink.
Engine::Color CaptionInk(Engine::Color tint) {
    return Ostrel::Games::Merge::MergeButton::CaptionInkOn(tint);
}

}  // namespace Content::Ui
