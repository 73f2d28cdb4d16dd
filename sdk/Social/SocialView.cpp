/*
 * Builds and removes the full-screen page that lists the sandbox's achievements or leaderboards.
 * Open assembles the page top-down under one root object that survives scene loads: canvas, shade,
 * title, rows, close button. The button asks Social to close the view instead of destroying
 * anything itself, and Close then takes down the root.
 */
#include "sdk/Social/SocialView.h"

#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/InputOverlays.h"
#include "engine/UI/Text.h"
#include "sdk/Social/Social.h"

namespace Sdk::Social {

namespace {
using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;

// The anchor is a point of the parent, with y 0 at its bottom edge and 1 at its top, so an element
// anchored to the top needs a negative y to lie inside the page.
GameObject* Element(const char* name, Engine::Transform* parent, Vector2 anchor, Vector2 size, Vector2 position) {
    GameObject* go = GameObject::CreateUI(name, parent);
    go->GetRectTransform()->Place(anchor, size, position);
    return go;
}

// Hands the component back so that a caller can go on setting it up, as the rows do with their
// alignment.
Engine::Text* Label(GameObject* go, const std::string& text, float size, Color color) {
    auto* label = go->AddComponent<Engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    return label;
}
}  // namespace

SocialView* SocialView::Open(const std::string& title, const std::vector<std::string>& rows) {
    // Looks the view up by name at each call, so no pointer outlives it. The name must match the
    // one given to the root below.
    Engine::InputOverlays::Add([] { return GameObject::Find("[SocialView]") != nullptr; });
    GameObject* root = GameObject::CreateUI("[SocialView]");
    GameObject::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<Engine::Canvas>();
    canvas->SetSortingOrder(SortingOrder);
    auto* view = root->AddComponent<SocialView>();

    // The whole screen, so that no touch reaches the game below.
    GameObject* shade = GameObject::CreateUI("shade", root->GetTransform());
    shade->GetRectTransform()->Stretch();
    shade->AddComponent<Engine::Image>()->SetColor(Color(0.05f, 0.07f, 0.12f, 0.92f));

    GameObject* page = Element("page", root->GetTransform(), {0.5f, 0.5f}, {920.0f, 1400.0f}, {});
    page->AddComponent<Engine::Image>()->SetColor(Color::FromRGBA32(236, 240, 247));
    GameObject* header = Element("title", page->GetTransform(), {0.5f, 1.0f}, {860.0f, 120.0f}, {0.0f, -90.0f});
    Label(header, title, 72.0f, Color::FromRGBA32(30, 40, 70));
    GameObject* sandbox = Element("sandbox", page->GetTransform(), {0.5f, 1.0f}, {860.0f, 60.0f}, {0.0f, -170.0f});
    Label(sandbox, "Game services sandbox - " + Social::LocalUserName(), 36.0f, Color::FromRGBA32(90, 100, 130));

    // Rows are 72 high and 84 apart, which leaves 12 between them: the first is at -270, the
    // second at -354, the twelfth at -1194.
    float y = -270.0f;
    int index = 0;
    for (const std::string& row : rows) {
        if (index == 12) break;  // a page holds a dozen rows; the sandbox never keeps more
        GameObject* line = Element("row", page->GetTransform(), {0.5f, 1.0f}, {860.0f, 72.0f}, {0.0f, y});
        line->AddComponent<Engine::Image>()->SetColor(index % 2 ? Color::FromRGBA32(224, 229, 240)
                                                                : Color::FromRGBA32(214, 221, 236));
        GameObject* text = GameObject::CreateUI("text", line->GetTransform());
        text->GetRectTransform()->Stretch({24.0f, 0.0f}, {24.0f, 0.0f});
        Label(text, row, 40.0f, Color::FromRGBA32(30, 40, 70))->SetAlignment(Engine::Text::Alignment::Left);
        y -= 84.0f;
        ++index;
    }

    GameObject* close = Element("closeButton", page->GetTransform(), {0.5f, 0.0f}, {420.0f, 130.0f}, {0.0f, 110.0f});
    close->AddComponent<Engine::Image>()->SetColor(Color::FromRGBA32(52, 120, 246));
    close->AddComponent<SocialViewCloseButton>();
    GameObject* caption = GameObject::CreateUI("label", close->GetTransform());
    caption->GetRectTransform()->Stretch();
    Label(caption, "Done", 56.0f, Color::White());
    return view;
}

// Destroys the root object that Open put this component on, not just the component.
void SocialView::Close() {
    GameObject::Destroy(GetGameObject());
}

// Needs no pointer to its view, and takes the same path as a scripted close.
void SocialViewCloseButton::OnPointerClick(const Engine::PointerEventData&) {
    Social::CloseView();
}

}  // namespace Sdk::Social
