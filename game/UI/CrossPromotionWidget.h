#pragma once

#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "engine/Render/Sprite.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "game/UI/MergeButton.h"

namespace Ostrel::Games::Merge {

// The small advertisement for another game of ours: its picture, its name and a button to its store page.
// It reads the record in force each time it is enabled.
class CrossPromotionWidget : public Engine::Component {
public:
    MergeButton* button = nullptr;
    Engine::Image* image = nullptr;
    Engine::Text* nameText = nullptr;
    // Shown while no picture has arrived, or when the download failed.
    Engine::SpriteRef placeholderSprite;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void OnClick();

private:
    // The promoted game's store page, where the platform has one it can open.
    static std::string StorePage();

    // The button may go first when the whole screen is destroyed.
    Engine::Ref<MergeButton> subscribedButton;
    Engine::Event<>::Token clickSubscription = 0;
};

}  // namespace Ostrel::Games::Merge
