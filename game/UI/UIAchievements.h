/*
 * Declares a panel that creates its slots from a template, keeps them in a list and redraws them
 * on each opening.
 */
#pragma once

#include <vector>

#include "engine/Core/RectTransform.h"
#include "engine/Core/Template.h"
#include "engine/Math/Color.h"
#include "game/UI/MergePanel.h"

namespace Ostrel::Games::Merge {

class AchievementItem;
class MergeButton;

// The achievements screen: one slot per achievement, where the player claims the milestones' rewards.
class UIAchievements : public MergePanel {
public:
    // The parent under which new slots are instantiated.
    Engine::RectTransform* content = nullptr;
    Engine::TemplateRef<AchievementItem> slotTemplate;
    MergeButton* closeButton = nullptr;
    // The two reward button colours are kept once on the screen and read through the accessors
    // below, so they need not be repeated per slot.
    Engine::Color rewardButtonNormalColor{};
    Engine::Color rewardButtonLockedColor{};

    Engine::Color RewardButtonNormalColor() const { return rewardButtonNormalColor; }
    Engine::Color RewardButtonLockedColor() const { return rewardButtonLockedColor; }
    const std::vector<AchievementItem*>& Slots() const { return slots; }

    AchievementItem* AddSlot();
    void Show() override;
    void Refresh();
    void OnCloseButtonClick();

    void Awake() override;
    void Start() override;

private:
    // In creation order, so an index here equals the number in the slot's name.
    std::vector<AchievementItem*> slots;
};

}  // namespace Ostrel::Games::Merge
