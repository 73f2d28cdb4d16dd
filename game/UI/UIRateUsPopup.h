#pragma once

#include "game/UI/MergePanel.h"

namespace Ostrel::Games::Merge {

class MergeButton;

// Asks the player to rate the game: accepting starts the store's review flow, and if that fails the
// game's store page opens instead. Nothing remembers an answer, so it asks again at the next chance.
class UIRateUsPopup : public MergePanel {
public:
    MergeButton* closeButton = nullptr;
    MergeButton* okButton = nullptr;

    void Show() override;
    void OnCloseButtonClick();
    void OnOkButtonClick();
    // The review flow's fallback: the game's page in the store application.
    static void OnRateUsReviewFlowError();

    void Awake() override;

protected:
    void OnHideSequenceComplete() override;
};

}  // namespace Ostrel::Games::Merge
