#pragma once

#include <functional>
#include <string_view>

#include "engine/Math/Vector2.h"

namespace Engine {
class GameObject;
class PointerEventSystem;
}  // namespace Engine

namespace App::Lab {

// The simulated player's finger: it touches the screen through the engine's input, one frame per contact
// step, exactly as a phone's touch screen reports a finger to the game. Points are screen pixels with the
// origin at the lower-left corner, as the engine's input has them.
class Finger {
public:
    // A finger's contacts are sampled at the phone's frame rate, so gestures always run in 1/60 s frames.
    static constexpr float ContactFrameTime = 1.0f / 60.0f;
    // Moves between the press and the release of a drag; the tiles on the way see the finger pass.
    static constexpr int DragMoves = 8;

    // runFrame steps the game by one frame of the given length.
    Finger(Engine::PointerEventSystem& events, std::function<void(float)> runFrame);

    void Tap(Engine::Vector2 point);
    // Press at from, slide to where to() says once pressed (a target may only appear on the press), release.
    void Drag(Engine::Vector2 from, const std::function<Engine::Vector2()>& to);

    void TapTile(int tile);
    void DragTile(int from, int to);
    // Picks a piece up and lets it go over the widget at path (shown once the drag starts), e.g. the remove button.
    void DragTileToWidget(int from, std::string_view path);
    // A tap on the centre of the active widget at path; false when there is none.
    bool Click(std::string_view path);

    // Whether a finger on the widget's centre would reach it now: it is active, nothing lies on top of it and
    // its canvas groups let it be used.
    bool CanTouch(std::string_view path) const;

    // Screen points of a tile's centre and of a widget's centre.
    static Engine::Vector2 TilePoint(int tile);
    static Engine::Vector2 WidgetPoint(const Engine::GameObject& widget);

private:
    void Contact(Engine::Vector2 point, bool pressed);

    Engine::PointerEventSystem& events;
    std::function<void(float)> runFrame;
};

}  // namespace App::Lab
