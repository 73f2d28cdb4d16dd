/*
 * Builds a plain full-canvas test screen in code and then grows one column downwards. The
 * constructor creates the root with its canvas, backdrop and two headings; AddButton and AddNote
 * each place an element at nextY and move nextY past it. The order of calls is therefore the order
 * on screen, and nothing stops the column at the bottom edge.
 */
#include "content/Scenes/TestSceneLayout.h"

#include "content/Screens/ScreenStyle.h"
#include "content/UiBuilder.h"
#include "engine/UI/Canvas.h"
#include "ostrel/UI/OstrelButton.h"

namespace Content {

using namespace ScreenStyle;

TestSceneLayout::TestSceneLayout(const char* panelName, const std::string& title) {
    root = GameObject::CreateUI(panelName);
    root->AddComponent<Engine::Canvas>();
    Ui::AddImage(root, nullptr, Color::FromRGBA32(24, 20, 52));
    Ui::AddText(Ui::Element("title", root->GetTransform(), top, {0.0f, -160.0f}, {1000.0f, 140.0f}), title, 84.0f,
                gold);
    Ui::AddText(Ui::Element("subtitle", root->GetTransform(), top, {0.0f, -250.0f}, {1000.0f, 70.0f}),
                "Developer test scene", 44.0f, Color{1.0f, 1.0f, 1.0f, 0.6f});
}

Ostrel::UI::OstrelButton* TestSceneLayout::AddButton(const char* operation, const std::string& caption) {
    // The first button is centred at -330 - 80 = -410; nextY then becomes -520 and the second
    // lands at -600.
    auto* button = Ui::Button<Ostrel::UI::OstrelButton>(operation, root->GetTransform(), top, {0.0f, nextY - 80.0f},
                                                        {760.0f, 150.0f}, Picture("ui_button", 760, 150), buttonColor,
                                                        caption, 58.0f);
    // The button's height of 150 plus a gap of 40, the same gap AddNote leaves.
    nextY -= 190.0f;
    return button;
}

void TestSceneLayout::AddNote(const std::string& text, float height) {
    Ui::AddText(Ui::Element("note", root->GetTransform(), top, {0.0f, nextY - height * 0.5f}, {940.0f, height}), text,
                52.0f);
    nextY -= height + 40.0f;
}

}  // namespace Content
