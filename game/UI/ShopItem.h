#pragma once

#include <memory>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "ostrel/Tweening/Tween.h"

namespace Ostrel::Games::Merge {

class MergeButton;

// One slot of the shop screen: a piece level with its price and buy button, a placeholder while the
// level is not on sale, a banner for a level not yet seen, and now and then the piece free for an ad.
class ShopItem : public Engine::Component {
public:
    Engine::Image* pieceImage = nullptr;
    Engine::Text* titleText = nullptr;
    MergeButton* freeButton = nullptr;
    MergeButton* buyButton = nullptr;
    Engine::Image* buyButtonImage = nullptr;
    Engine::GameObject* lockedGroup = nullptr;
    Engine::GameObject* unlockedGroup = nullptr;
    Engine::GameObject* buyTextObject = nullptr;
    Engine::GameObject* cantBuyObject = nullptr;
    Engine::Text* priceText = nullptr;
    Engine::GameObject* newBannerObject = nullptr;

    int Slot() const { return slot; }

    void Init(int i);
    void Refresh();
    void OnFreeButtonClick();
    // Runs once the player has earned the reward of the free egg's ad.
    void OnRewardAction();
    void OnBuyButtonClick();

    void Awake() override;

private:
    void AnimateButton(MergeButton* button);

    int slot = 0;
    std::shared_ptr<Ostrel::Tweening::Tween> tween;
};

}  // namespace Ostrel::Games::Merge
