#pragma once

#include <array>

#include "engine/Core/RectTransform.h"
#include "engine/Core/Template.h"
#include "engine/Math/Color.h"
#include "game/UI/MergePanel.h"

namespace Ostrel::Games::Merge {

class MergeButton;
class ShopItem;

// The shop screen: one slot per piece level from 2 to 35, priced and bought through the Shop.
class UIShop : public MergePanel {
public:
    static constexpr int SlotCount = 34;
    static constexpr int FirstLevel = 2;
    static constexpr int LastLevel = FirstLevel + SlotCount - 1;

    Engine::RectTransform* content = nullptr;
    Engine::TemplateRef<ShopItem> slotTemplate;
    MergeButton* closeButton = nullptr;
    Engine::Color buyButtonNormalColor{};
    Engine::Color buyButtonLockedColor{};

    Engine::Color BuyButtonNormalColor() const { return buyButtonNormalColor; }
    Engine::Color BuyButtonLockedColor() const { return buyButtonLockedColor; }
    // Slot i shows piece level i + 2; null until the screen's first frame.
    ShopItem* Slot(int i) const { return i >= 0 && i < SlotCount ? slots[static_cast<size_t>(i)] : nullptr; }

    void Show() override;
    void Refresh();
    void OnCloseButtonClick();

    void Awake() override;
    void Start() override;

protected:
    void OnShowSequenceComplete() override;
    void OnHideSequenceComplete() override;

private:
    std::array<ShopItem*, SlotCount> slots{};
};

}  // namespace Ostrel::Games::Merge
