/*
 * Drives the game from the keyboard with two kinds of focus: a marker on a board tile and a ring
 * on a UI control. Update reads the keys, moves one of the two and passes Space or Enter to Press
 * or ActOnTile. Moving one focus hides the other, so at most one target is waiting for the press.
 * The list of controls is gathered anew from the scene whenever it is needed, because popups come
 * and go between key presses.
 */
#include "game/UI/KeyboardFocus.h"

#include <algorithm>
#include <string_view>

#include "engine/Core/Input.h"
#include "engine/Core/RectTransform.h"
#include "engine/UI/InputOverlays.h"
#include "engine/UI/PointerEvents.h"
#include "engine/UI/RichText.h"
#include "engine/UI/Text.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/Tile.h"
#include "game/UI/PointerEventTrigger.h"
#include "game/UI/Screens.h"
#include "game/UI/UIBoard.h"
#include "ostrel/UI/OstrelButton.h"

namespace Ostrel::Games::Merge {

using Engine::Input;
using Engine::KeyCode;

KeyboardFocus* KeyboardFocus::instance = nullptr;

namespace {

// A button counts whether or not it is interactable, since that is not asked here. A pointer
// trigger counts only while it is enabled and has something to run on pointer down.
bool IsControl(const Engine::GameObject* go) {
    if (go->GetComponent<Ostrel::UI::OstrelButton>()) return true;
    const auto* trigger = go->GetComponent<PointerEventTrigger>();
    return trigger && trigger->IsActiveAndEnabled() && trigger->onPointerDown;
}

// Goes depth first, which gives the ring its order. The search stops at a control, so one nested
// inside another gets no place of its own.
void ListControls(Engine::GameObject* go, std::vector<Engine::GameObject*>& into) {
    if (!go->ActiveInHierarchy()) return;
    if (IsControl(go)) {
        into.push_back(go);
        return;
    }
    for (Engine::Transform* child : go->GetTransform()->Children()) ListControls(child->GetGameObject(), into);
}

// The first caption under a control, without its rich-text tags.
std::string Caption(const Engine::GameObject* go) {
    // The object's own text comes before its children's. Line breaks become spaces, so that a
    // caption of two lines reads as one phrase.
    if (const auto* text = go->GetComponent<Engine::Text>(); text && text->IsActiveAndEnabled()) {
        std::string plain = Engine::StripRichText(text->GetText());
        std::replace(plain.begin(), plain.end(), '\n', ' ');
        if (!plain.empty()) return plain;
    }
    for (Engine::Transform* child : go->GetTransform()->Children()) {
        if (!child->GetGameObject()->ActiveInHierarchy()) continue;
        std::string found = Caption(child->GetGameObject());
        if (!found.empty()) return found;
    }
    return {};
}

// The controls whose picture alone says what they do.
constexpr std::pair<std::string_view, std::string_view> controlWords[] = {
    {"closeButton", "Close"},
    {"closeCreditsButton", "Close the credits"},
    {"adButton", "Watch an ad"},
    {"settingsButton", "Settings"},
    {"achievementsButton", "Achievements"},
    {"boxButton", "Drop an egg"},
    {"shopButton", "Shop"},
    {"doubleProductionButton", "Double production"},
    {"removeButtonObject", "Remove the picked piece"},
    {"buyButton", "Buy"},
    {"rewardButton", "Claim the reward"},
    {"soundButton", "Sound effects"},
    {"musicButton", "Music"},
};

}  // namespace

// The ring's parent is noted before HideRing runs, because HideRing puts the ring back under it.
void KeyboardFocus::Awake() {
    instance = this;
    if (controlRing) ringHome = controlRing->GetTransform()->Parent();
    HideTileMarker();
    HideRing();
}

void KeyboardFocus::OnDestroy() {
    // A newer instance may have taken the place in its Awake; only the current one clears it.
    if (instance == this) instance = nullptr;
}

// The remembered tile counts only while the marker is shown on it, so without a marker object
// there is no focused tile.
Tile* KeyboardFocus::FocusedTile() const {
    Engine::GameObject* go = focusedTile.Get();
    return go && tileMarker && tileMarker->ActiveSelf() ? go->GetComponent<Tile>() : nullptr;
}

// The list is emptied first, so callers can reuse one vector. It stays empty when there is neither
// a popup nor a HUD.
void KeyboardFocus::Controls(std::vector<Engine::GameObject*>& into) {
    into.clear();
    Engine::GameObject* root = nullptr;
    TopmostPopup(&root);
    if (!root && Game::UIBoard()) root = Game::UIBoard()->GetGameObject();
    if (root) ListControls(root, into);
}

// Three passes, so that every press handler has run before the first release, and every release
// before the first click. The component list is read again by index at each step, since a handler
// may change it.
void KeyboardFocus::Press(Engine::GameObject* control) {
    if (!control || !control->ActiveInHierarchy()) return;
    const Engine::PointerEventData data{};
    // Each handler may take the control away.
    for (size_t i = 0; i < control->Components().size(); ++i)
        if (auto* down = dynamic_cast<Engine::IPointerDownHandler*>(control->Components()[i].get()))
            down->OnPointerDown(data);
    for (size_t i = 0; i < control->Components().size(); ++i)
        if (auto* up = dynamic_cast<Engine::IPointerUpHandler*>(control->Components()[i].get())) up->OnPointerUp(data);
    for (size_t i = 0; i < control->Components().size(); ++i)
        if (auto* click = dynamic_cast<Engine::IPointerClickHandler*>(control->Components()[i].get()))
            click->OnPointerClick(data);
}

void KeyboardFocus::PressControl(int index) {
    std::vector<Engine::GameObject*> controls;
    Controls(controls);
    if (index >= 0 && static_cast<size_t>(index) < controls.size()) Press(controls[static_cast<size_t>(index)]);
}

// A buyButton captioned "50" becomes "Buy, 50", and one captioned "Buy" stays "Buy". A control
// outside the table takes its caption or, without one, its object's name less the ending:
// "playButton" gives "play".
std::string KeyboardFocus::Label(const Engine::GameObject* control) {
    if (!control) return {};
    std::string caption = Caption(control);
    // A lone sign (the close cross's X) says nothing a word does not say better.
    if (caption.size() < 2) caption.clear();
    for (const auto& [name, words] : controlWords) {
        if (control->Name() != name) continue;
        if (caption.empty() || caption == words) return std::string(words);
        return std::string(words) + ", " + caption;
    }
    if (!caption.empty()) return caption;
    std::string name = control->Name();
    if (name.size() > 6 && name.ends_with("Button")) name.resize(name.size() - 6);
    return name;
}

void KeyboardFocus::Update() {
    if (Engine::InputOverlays::TakeInput()) return;
    // A ring left on a control that went away (its popup closed, or one opened over the HUD) goes with it. The
    // whole look at the screens costs a search of the scene for each, so it comes every tenth frame.
    if (Engine::GameObject* control = ringed.Get()) {
        if (!control->ActiveInHierarchy()) {
            HideRing();
        } else if (++framesRinged % 10 == 0) {
            Controls(scratch);
            if (std::find(scratch.begin(), scratch.end(), control) == scratch.end()) HideRing();
        }
    }
    constexpr KeyCode keys[] = {KeyCode::Tab,  KeyCode::BackTab, KeyCode::Left,  KeyCode::Right, KeyCode::Up,
                                KeyCode::Down, KeyCode::Space,   KeyCode::Enter, KeyCode::Escape};
    // Leaving here on frames without a key spares the search for the topmost popup below.
    if (std::none_of(std::begin(keys), std::end(keys), [](KeyCode k) { return Input::GetKeyDown(k); })) return;
    if (Input::GetKeyDown(KeyCode::Tab)) MoveRing(1);
    if (Input::GetKeyDown(KeyCode::BackTab)) MoveRing(-1);
    const bool popup = TopmostPopup() != nullptr;
    // The board takes arrow keys only while no popup is up. Under a popup the marker is hidden at
    // the next of these keys, so Space or Enter cannot reach a tile behind it.
    if (!popup) {
        if (Input::GetKeyDown(KeyCode::Left)) MoveTile(-1, 0);
        if (Input::GetKeyDown(KeyCode::Right)) MoveTile(1, 0);
        if (Input::GetKeyDown(KeyCode::Up)) MoveTile(0, -1);
        if (Input::GetKeyDown(KeyCode::Down)) MoveTile(0, 1);
        if (Board::SelectedTile && Input::GetKeyDown(KeyCode::Escape)) Game::Board()->ClearSelection();
    } else if (FocusedTile()) {
        HideTileMarker();
    }
    if (!Input::GetKeyDown(KeyCode::Space) && !Input::GetKeyDown(KeyCode::Enter)) return;
    if (Engine::GameObject* control = ringed.Get()) {
        // Pressed as it is now: a popup may have opened over it since the last look.
        Controls(scratch);
        if (std::find(scratch.begin(), scratch.end(), control) != scratch.end()) {
            Press(control);
        } else {
            // The control is no longer among those on offer: this key press only removes the ring
            // and presses nothing.
            HideRing();
        }
    } else if (!popup && FocusedTile()) {
        ActOnTile();
    }
}

void KeyboardFocus::MoveTile(int dCol, int dRow) {
    Board* board = Game::Board();
    if (!board) return;
    HideRing();
    Tile* from = FocusedTile();
    // With no usable focus the key only places the marker; the direction counts from the next
    // press on.
    if (!from || !from->GetGameObject()->ActiveInHierarchy()) {
        // The first key lands on the picked piece, or on the first tile that holds something.
        Tile* start = Board::SelectedTile;
        for (int i = 0; !start && i < board->GetTilesCount(); ++i) {
            Tile* t = board->GetTile(i);
            if (t->GetGameObject()->ActiveSelf() && !t->IsEmpty()) start = t;
        }
        // When no open tile holds anything, the first open one will do.
        for (int i = 0; !start && i < board->GetTilesCount(); ++i)
            if (board->GetTile(i)->GetGameObject()->ActiveSelf()) start = board->GetTile(i);
        if (start) ShowTileMarker(start);
        return;
    }
    // The next open tile that way; the focus stays at the board's edge.
    int col = from->Col() + dCol;
    int row = from->Row() + dRow;
    // Closed tiles are jumped over: going right from column 2 with column 3 closed lands on column
    // 4. Running off the grid without a find leaves the marker where it was.
    while (col >= 0 && col < Board::MaxCols && row >= 0 && row < Board::MaxRows) {
        Tile* t = board->GetTile(row * Board::MaxCols + col);
        if (t && t->GetGameObject()->ActiveSelf()) {
            ShowTileMarker(t);
            return;
        }
        col += dCol;
        row += dRow;
    }
}

// A picked piece comes first: the focused tile is then its target, even if it holds a piece
// itself. Nothing happens while a piece is being dragged, so that the two ways of moving do not
// mix.
void KeyboardFocus::ActOnTile() {
    Tile* tile = FocusedTile();
    Board* board = Game::Board();
    if (!tile || !board || Board::DraggingPiece) return;
    if (Board::SelectedTile) {
        board->TapWithSelection(tile);
    } else if (tile->Piece()) {
        board->Select(tile);
    } else {
        tile->TapBox();
    }
}

void KeyboardFocus::MoveRing(int step) {
    Controls(scratch);
    if (scratch.empty()) return;
    HideTileMarker();
    const auto at = std::find(scratch.begin(), scratch.end(), ringed.Get());
    const int n = static_cast<int>(scratch.size());
    // Without a ringed control in the list, Tab starts at the first and Shift-Tab at the last.
    // Adding n keeps the sum from going negative: with 5 controls, a step back from 0 gives (0 - 1
    // + 5) % 5 = 4.
    int next = step > 0 ? 0 : n - 1;
    if (at != scratch.end()) next = (static_cast<int>(at - scratch.begin()) + step + n) % n;
    ShowRing(scratch[static_cast<size_t>(next)]);
}

void KeyboardFocus::ShowTileMarker(Tile* tile) {
    focusedTile = tile->GetGameObject();
    if (!tileMarker) return;
    // As the tile's child, the marker moves along with it.
    tileMarker->GetTransform()->SetParent(tile->GetTransform(), false);
    tileMarker->GetTransform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
    tileMarker->SetActive(true);
}

void KeyboardFocus::HideTileMarker() {
    focusedTile.Reset();
    if (tileMarker && tileMarker->ActiveSelf()) tileMarker->SetActive(false);
}

void KeyboardFocus::ShowRing(Engine::GameObject* control) {
    ringed = control;
    if (!controlRing) return;
    // Laid over the control as its child, it follows the control's own moves and scaling.
    controlRing->GetTransform()->SetParent(control->GetTransform(), false);
    if (Engine::RectTransform* rect = controlRing->GetRectTransform()) {
        // Stretched over the control and 10 units beyond it on every side: a control of 100 by 40
        // gets a ring of 120 by 60.
        rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        rect->SetOffsetMin({-10.0f, -10.0f});
        rect->SetOffsetMax({10.0f, 10.0f});
    }
    controlRing->SetActive(true);
}

void KeyboardFocus::HideRing() {
    ringed.Reset();
    if (!controlRing) return;
    if (controlRing->ActiveSelf()) controlRing->SetActive(false);
    // Taken back from the control, the ring does not depend on an object that may be destroyed
    // with its popup.
    if (ringHome && controlRing->GetTransform()->Parent() != ringHome)
        controlRing->GetTransform()->SetParent(ringHome, false);
}

}  // namespace Ostrel::Games::Merge
