#pragma once

#include "game/GameData.h"
#include "game/TutorialState.h"

namespace Ostrel::Games::Merge {

// Leads a new player through the core loop once: open two boxes, merge them, accept the new piece and
// tap the box button. Each hook acts in one state only; the state only moves forward.
class TutorialController {
public:
    using TutorialState = Merge::TutorialState;

    explicit TutorialController(TutorialData& tutorialData);

    bool IsDone() const { return data->State == TutorialState::Done; }
    TutorialState State() const { return data->State; }

    void Init();
    void Start();

    void OnInfoPopupOkButtonClick();
    void OnBoxOpened();
    void OnMergePieces();
    void OnNewPiecePopupOkButtonClick();
    void OnBoxTapped();

private:
    TutorialData* data;
};

}  // namespace Ostrel::Games::Merge
