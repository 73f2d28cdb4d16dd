/*
 * Gathers raw pointer and key reports and turns them into one steady snapshot per frame. The
 * Report methods write the raw half of a shared state, BeginFrame copies it to the latched half
 * and clears the gathered edges, and the queries read only the latched half. A report thus shows
 * from the next BeginFrame on.
 */
#include "engine/Core/Input.h"
#include "engine/Core/ProcessState.h"

namespace Engine {

namespace {
struct InputState {
    Vector2 rawPosition{};
    bool rawPressed = false;
    // A press and release both reported between two frames must still be seen as a click.
    bool rawPressedSinceFrame = false;
    bool rawReleasedSinceFrame = false;

    Vector2 position{};
    bool pressed = false;
    bool down = false;
    bool up = false;

    uint32_t keysDownSinceFrame = 0;
    uint32_t keysDown = 0;
};

// M gives 1, F3 gives 2 and Escape gives 4; key values must stay below 32.
uint32_t Bit(KeyCode key) {
    return 1u << static_cast<unsigned>(key);
}

InputState& State() {
    static InputState state;
    return state;
}
}  // namespace

Vector2 Input::MousePosition() {
    return State().position;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && State().pressed;
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && State().down;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && State().up;
}
int Input::TouchCount() {
    return State().pressed ? 1 : 0;
}

bool Input::GetKeyDown(KeyCode key) {
    return (State().keysDown & Bit(key)) != 0;
}

void Input::ReportKeyDown(KeyCode key) {
    State().keysDownSinceFrame |= Bit(key);
}

void Input::ReportPointerPosition(Vector2 screenPosition) {
    State().rawPosition = screenPosition;
}

void Input::ReportPointerButton(bool pressed) {
    auto& s = State();
    if (pressed && !s.rawPressed) s.rawPressedSinceFrame = true;
    if (!pressed && s.rawPressed) s.rawReleasedSinceFrame = true;
    s.rawPressed = pressed;
}

void Input::BeginFrame() {
    auto& s = State();
    s.position = s.rawPosition;
    // Both edges read the previous frame's pressed, so they come before it is overwritten. A press
    // and release between two frames gives down and up true, pressed false.
    s.down = s.rawPressedSinceFrame && !s.pressed;
    s.up = s.rawReleasedSinceFrame && (s.pressed || s.down);
    s.pressed = s.rawPressed;
    s.rawPressedSinceFrame = false;
    s.rawReleasedSinceFrame = false;
    // A key press lasts one frame; repeats before the latch merge into one bit.
    s.keysDown = s.keysDownSinceFrame;
    s.keysDownSinceFrame = 0;
}

void Input::Reset() {
    State() = InputState{};
}

namespace {
const Engine::ProcessState::Entry inputReset{"input", Engine::ProcessState::Scope::Session,
                                             Engine::ProcessState::EngineRank, &Input::Reset};
}  // namespace

}  // namespace Engine
