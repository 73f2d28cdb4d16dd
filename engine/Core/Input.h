#pragma once

#include <cstdint>

#include "engine/Math/Vector2.h"

namespace Engine {

// The keys the game listens to. M and F3 are the desktop's; Escape is also the phone's back key, which the
// platform layers report as the same key. The arrows, Space, Enter and Tab play the game without a pointer;
// BackTab is Tab with Shift held.
enum class KeyCode : uint8_t { M, F3, Escape, Left, Right, Up, Down, Space, Enter, Tab, BackTab };

// The one pointer (mouse or first touch) in screen pixels, origin at the lower-left corner.
// Backends and drivers report the raw state; the world latches it once per frame so that
// every reader of a frame sees the same press and release edges.
class Input {
public:
    static Vector2 MousePosition();
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static int TouchCount();
    // Whether the key went down since the previous frame.
    static bool GetKeyDown(KeyCode key);

    // Raw reports from a backend or driver, between frames.
    static void ReportPointerPosition(Vector2 screenPosition);
    static void ReportPointerButton(bool pressed);
    static void ReportKeyDown(KeyCode key);

    // Called by the world at the start of a frame.
    static void BeginFrame();
    static void Reset();
};

}  // namespace Engine
