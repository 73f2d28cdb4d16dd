#pragma once

#include <memory>

#include "engine/UI/Text.h"
#include "game/UI/MergePanel.h"
#include "ostrel/Tweening/Tween.h"

namespace Ostrel::Games::Merge {

class MergeButton;

// Shows what the pieces earned while the player was away and offers to double it for a rewarded ad;
// nothing is paid until the popup is closed (the plain amount) or the ad was watched (twice the amount).
class UIOfflineEarnings : public MergePanel {
public:
    Engine::Text* offlineEarningsText = nullptr;
    Engine::Text* doubleOfflineEarningsText = nullptr;
    MergeButton* closeButton = nullptr;
    MergeButton* adButton = nullptr;
    float PendingOfflineEarnings = 0.0f;

    void Show(float offlineEarnings);
    void Hide() override;
    void OnCloseButtonClick();
    void OnAdButtonClick();
    // Runs once the player has earned the reward of the doubling ad.
    void OnRewardAction();

    void Awake() override;

private:
    // What the close button paid last. An ad asked for before closing may still pay after it (a late
    // load is shown at once): it then pays this once more, so the player has the doubled amount in all.
    float collectedOfflineEarnings = 0.0f;
    std::shared_ptr<Ostrel::Tweening::Tween> adButtonTween;
};

}  // namespace Ostrel::Games::Merge
