#pragma once

#include "engine/UI/Text.h"
#include "game/UI/MergePanel.h"

namespace Ostrel::Games::Merge {

class MergeButton;

// Shows what the pieces earned while the player was away; nothing is paid until the popup is closed.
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
    void OnRewardAction();

    void Awake() override;
};

}  // namespace Ostrel::Games::Merge
