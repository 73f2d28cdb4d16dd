#include "content/Screens/UIDebug.h"

#include "content/ContentRegistry.h"
#include "content/Screens/ScreenStyle.h"
#include "game/UI/UIDebug.h"

namespace Content {

using namespace ScreenStyle;

Merge::UIDebug* BuildUIDebug(Transform* parent) {
    GameObject* root = Ui::Element("UIDebug", parent, {0.0f, 0.5f}, {260.0f, 0.0f}, {500.0f, 600.0f});
    // A dark backing keeps the lines readable over the light tiles; it lets every touch through.
    Ui::AddImage(root, nullptr, Color{0.0f, 0.0f, 0.0f, 0.45f})->SetRaycastTarget(false);
    auto* debug = root->AddComponent<Merge::UIDebug>();
    debug->content = Ui::AddText(Ui::Stretched("content", root->GetTransform()), "", 28.0f,
                                 Color{1.0f, 1.0f, 1.0f, 0.9f}, Engine::Text::Alignment::Left);
    // The on-screen log is for developers: hidden unless the run asks for it (F3 in the player toggles it).
    root->SetActive(DebugLogShown());
    return debug;
}

}  // namespace Content
