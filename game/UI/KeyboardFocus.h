#pragma once

#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Object.h"

namespace Ostrel::Games::Merge {

class Tile;

// The game without a pointer. The arrow keys move a focus over the board's tiles, and Space or Enter does
// there what a tap does (picks a piece, drops the picked one, opens a box). Tab and Shift-Tab move a ring
// through the controls of the topmost popup, or of the HUD when none is up, and Space or Enter presses the
// ringed one. Whichever of the two moved last is the one shown and pressed. Escape stays DesktopKeys'.
class KeyboardFocus : public Engine::Component {
public:
    // A world object over the focused tile, and a canvas element laid over the ringed control.
    Engine::GameObject* tileMarker = nullptr;
    Engine::GameObject* controlRing = nullptr;

    static KeyboardFocus* Instance() { return instance; }

    Tile* FocusedTile() const;
    Engine::GameObject* FocusedControl() const { return ringed.Get(); }

    // The controls the ring goes through now, in its order: the shown buttons of the topmost popup, or of
    // the HUD, in the order of the scene.
    static void Controls(std::vector<Engine::GameObject*>& into);
    // Does to a control what a tap on it does: its press, release and click.
    static void Press(Engine::GameObject* control);
    // Presses the control at that place of Controls (nothing for a place that is not there).
    static void PressControl(int index);
    // What a control is called for who cannot see it: its caption, after the word for what it does.
    static std::string Label(const Engine::GameObject* control);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void MoveTile(int dCol, int dRow);
    void ActOnTile();
    void MoveRing(int step);
    void ShowTileMarker(Tile* tile);
    void HideTileMarker();
    void ShowRing(Engine::GameObject* control);
    void HideRing();

    static KeyboardFocus* instance;
    Engine::Ref<Engine::GameObject> focusedTile;
    Engine::Ref<Engine::GameObject> ringed;
    Engine::Transform* ringHome = nullptr;
    std::vector<Engine::GameObject*> scratch;
    int framesRinged = 0;
};

}  // namespace Ostrel::Games::Merge
