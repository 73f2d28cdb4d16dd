/*
 * Holds the shared building steps of the game's popups. A popup is a full-screen root with a
 * backdrop, inside it an area that carries the banner clearance, and inside that the panel with
 * the content. The panel's size is kept twice, on the panel itself and as the clearance's fitSize,
 * and the two have to change together.
 */
#include "content/Screens/ScreenStyle.h"

#include "content/GameContent.h"
#include "game/UI/BannerClearance.h"
#include "game/UI/MergeButton.h"

namespace Content::ScreenStyle {

Engine::SpriteRef Picture(const char* name, float w, float h) {
    return MakeSprite(name, w, h);
}

GameObject* PopupArea(Transform* root, Vector2 contentSize) {
    GameObject* area = Ui::Stretched("area", root);
    auto* clearance = area->AddComponent<Merge::BannerClearance>();
    clearance->fitSize = contentSize;
    return area;
}

GameObject* PopupRoot(const char* name, Transform* parent, Vector2 panelSize, Engine::CanvasGroup*& group,
                      Engine::RectTransform*& panel) {
    GameObject* root = Ui::Stretched(name, parent);
    Ui::AddImage(root, nullptr, dimColor);
    group = Ui::AddGroup(root);
    // The panel hangs under the area and not under the root, so the backdrop still covers the
    // whole screen while the panel is shifted or shrunk.
    GameObject* p = Ui::Element("panel", PopupArea(root->GetTransform(), panelSize)->GetTransform(), centre,
                                {0.0f, 0.0f}, panelSize);
    Ui::AddImage(p, Picture("ui_panel", 900, 700), panelColor);
    panel = p->GetRectTransform();
    return root;
}

void ResizePopupPanel(Engine::RectTransform* panel, Vector2 panelSize) {
    panel->SetSizeDelta(panelSize);
    // Relies on the panel's direct parent being the area made by PopupRoot; under any other parent
    // only the panel's own size changes.
    if (Transform* area = panel->Parent())
        if (auto* clearance = area->GetGameObject()->GetComponent<Merge::BannerClearance>())
            clearance->fitSize = panelSize;
}

Engine::Text* FitCaption(Merge::MergeButton* button, Vector2 inset, float minFontSize) {
    // Looks the caption up by its object name, so renaming that child makes this return null and
    // leaves the caption unfitted.
    Transform* label = button->GetTransform()->Find("label");
    Engine::Text* text = label ? label->GetGameObject()->GetComponent<Engine::Text>() : nullptr;
    if (!text) return nullptr;
    label->GetGameObject()->GetRectTransform()->Stretch(inset, inset);
    text->SetFitToBox(minFontSize);
    return text;
}

// Centred 75 units in from the corner and 110 wide, the cross keeps 20 units clear of the panel's
// top and right edges.
Merge::MergeButton* CloseCross(Engine::RectTransform* panel) {
    return Ui::Button<Merge::MergeButton>("closeButton", panel, {1.0f, 1.0f}, {-75.0f, -75.0f}, {110.0f, 110.0f},
                                          Picture("icon_close", 110, 110), Color::FromRGBA32(172, 40, 60), "X", 64.0f);
}

}  // namespace Content::ScreenStyle
