/*
 * Steps a new player through the tutorial by reacting to game events and writing the next state
 * into the tutorial data it was given. Init must run before Start, since it decides whether the
 * introduction is still due. After that each hook checks the state, shows the prompt for the next
 * action and advances, so events arriving out of turn are ignored.
 */
#include "game/TutorialController.h"

#include "engine/Core/GameObject.h"
#include "game/Board.h"
#include "game/Box.h"
#include "game/Game.h"
#include "game/HandPointer.h"
#include "game/Piece.h"
#include "game/Progress.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UITextBanner.h"

namespace Ostrel::Games::Merge {

namespace {
// Passes null through, so a box or piece that was not found gives the hand pointer a null target
// instead of a call on a null component.
Engine::Transform* TransformOf(Engine::Component* c) {
    return c ? c->GetTransform() : nullptr;
}
}  // namespace

TutorialController::TutorialController(TutorialData& tutorialData) : data(&tutorialData) {}

// Someone still at Intro who has opened a box or is past level 1 already knows the game, so the
// tutorial is skipped. Later states are kept as loaded.
void TutorialController::Init() {
    const ProgressData& progress = Game::Progress().Data();
    if (data->State == TutorialState::Intro && (progress.OpenedBoxes.Progress > 0 || progress.Level > 1))
        data->State = TutorialState::Done;
}

void TutorialController::Start() {
    if (data->State == TutorialState::Intro)
        Game::UIInfoPopup()->Show(Game::Strings().TutorialIntroHeader, Game::Strings().TutorialIntroInfo);
}

// The box is put on the board before the state moves on, so the tap on it is met by OnBoxOpened in
// DropBox1.
void TutorialController::OnInfoPopupOkButtonClick() {
    if (data->State != TutorialState::Intro) return;
    Game::UITextBanner()->Show(Game::Strings().TutorialIntroTap);
    Box* box = Game::Board()->SpawnBoxInTile(17);
    Game::HandPointer()->ShowTapping(1.0f, TransformOf(box));
    data->State = TutorialState::DropBox1;
}

// One hook serves two steps. The else matters: the first branch sets DropBox2, and a separate test
// after it would run the second step on the same box.
void TutorialController::OnBoxOpened() {
    if (data->State == TutorialState::DropBox1) {
        Game::UITextBanner()->Show(Game::Strings().TutorialDropBox1);
        Box* box = Game::Board()->SpawnBoxInTile(18);
        Game::HandPointer()->Hide();
        Game::HandPointer()->ShowTapping(1.0f, TransformOf(box));
        data->State = TutorialState::DropBox2;
    } else if (data->State == TutorialState::DropBox2) {
        Game::HandPointer()->Hide();
        Game::UITextBanner()->Show(Game::Strings().TutorialDropBox2);
        Game::HandPointer()->ShowDragging(0.5f, TransformOf(Game::Board()->GetPiece(0)),
                                          TransformOf(Game::Board()->GetPiece(1)));
        data->State = TutorialState::Merge;
    }
}

void TutorialController::OnMergePieces() {
    if (data->State != TutorialState::Merge) return;
    Game::UITextBanner()->Hide();
    Game::HandPointer()->Hide();
    data->State = TutorialState::AcceptNewPiecePopup;
}

void TutorialController::OnNewPiecePopupOkButtonClick() {
    if (data->State != TutorialState::AcceptNewPiecePopup) return;
    Game::UITextBanner()->Show(Game::Strings().TutorialAcceptNewPiecePopup);
    Game::UIBoard()->ShowBox();
    Game::UIBoard()->ShowHandPointer();
    data->State = TutorialState::TapBox;
}

void TutorialController::OnBoxTapped() {
    if (data->State != TutorialState::TapBox) return;
    Game::UIBoard()->ShowAllElements();
    Game::UITextBanner()->Hide();
    data->State = TutorialState::Done;
    // Asked for here, whereas OnBoxOpened leaves it to Tile::OpenBox, which does so right after
    // the hook.
    Game::MarkDirty();
}

}  // namespace Ostrel::Games::Merge
