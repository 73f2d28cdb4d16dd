#pragma once

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Content {

// The keyboard's focus marks: the ring over a tile and the ring over a control (kept under the canvas while
// nothing is ringed), on the component that moves them, added to the game object.
void BuildKeyboardFocus(Engine::GameObject* game, Engine::Transform* canvas);

}  // namespace Content
