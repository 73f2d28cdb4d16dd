/*
 * Builds a cover with a title and a caption on its own canvas, then a separate object with the
 * loader. The two are joined by the cover's CanvasGroup, which is handed to the loader.
 */
#include "content/Scenes/LoadingScene.h"

#include "content/UiBuilder.h"
#include "engine/UI/Canvas.h"
#include "game/MainSceneLoader.h"

namespace Content {

void BuildLoadingScene() {
    Engine::GameObject* canvasObject = Engine::GameObject::CreateUI("LoadingCanvas");
    // Over the main scene's UI while it fades, and taking every touch until it is gone.
    canvasObject->AddComponent<Engine::Canvas>()->SetSortingOrder(100);
    Engine::GameObject* cover = Ui::Stretched("LoadingScreen", canvasObject->GetTransform());
    // No sprite is given, only a colour.
    Ui::AddImage(cover, nullptr, Engine::Color::FromRGBA32(24, 20, 52));
    Engine::CanvasGroup* group = Ui::AddGroup(cover);
    // Title and caption are both anchored to the cover's centre, at 120 and -60, so they stay 180
    // units apart whatever the screen's size.
    Engine::GameObject* title =
        Ui::Element("title", cover->GetTransform(), {0.5f, 0.5f}, {0.0f, 120.0f}, {900.0f, 160.0f});
    Ui::AddText(title, "Ostrel Merge", 110.0f, Engine::Color::FromRGBA32(255, 214, 90));
    Engine::GameObject* caption =
        Ui::Element("caption", cover->GetTransform(), {0.5f, 0.5f}, {0.0f, -60.0f}, {900.0f, 90.0f});
    Ui::AddText(caption, "Loading...", 56.0f);

    auto* loader = Engine::GameObject::Create("MainSceneLoader")->AddComponent<Ostrel::Games::Merge::MainSceneLoader>();
    // Set after AddComponent has returned, so the loader cannot use the group while it is being
    // added.
    loader->loadingCanvasGroup = group;
}

}  // namespace Content
