#pragma once

#include "engine/Backends/ScreenFrame.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"

namespace Engine {

// Where the game's screen lies on the page's canvas, worked out from what the page measures: the viewport in
// CSS pixels, the device's pixel ratio and the safe-area insets (env(safe-area-inset-*), CSS pixels). Plain
// arithmetic, so the desktop's tests check it.
//
// The canvas fills the viewport at the device's pixel ratio, so one canvas pixel is 1 / ratio CSS pixels. The
// game is portrait: a portrait viewport is the screen whole; a landscape one shows the phone's shape centred
// between bars at the sides, as the desktop's fullscreen does.
class WebLayout {
public:
    struct Viewport {
        double CssWidth = 1.0;
        double CssHeight = 1.0;
        double PixelRatio = 1.0;
        // Safe-area insets in CSS pixels.
        double InsetTop = 0.0;
        double InsetRight = 0.0;
        double InsetBottom = 0.0;
        double InsetLeft = 0.0;
        // The primary pointer is a finger (CSS `pointer: coarse`): a phone or a tablet rather than a mouse.
        bool Touch = false;
    };

    // The game's screen inside the canvas (canvas pixels, origin top-left).
    using Area = ScreenFrame;

    // The phone's shape a landscape viewport shows between bars.
    static constexpr float PortraitAspect = 9.0f / 16.0f;
    // The narrowest portrait frame that stays readable, in CSS pixels: the narrowest phones' width, for which
    // the game's text is drawn at its smallest. A landscape viewport lower than this frame's height (569 CSS
    // pixels) is a phone held sideways, whose frame would be a column of tiny text.
    static constexpr double ReadableFrameWidth = 320.0;

    // Whether the page asks for the phone to be turned upright (and the game waits meanwhile): a touch screen's
    // viewport wider than tall whose portrait frame would be narrower than ReadableFrameWidth. A mouse's short
    // window (a desktop browser, a portal's frame) plays between bars, as its player cannot turn it.
    static bool AsksToTurnUpright(const Viewport& viewport);

    // The canvas's size in pixels for a CSS length (at least one pixel).
    static int CanvasPixels(double cssLength, double pixelRatio);
    // The screen inside a canvas of w x h pixels.
    static Area ScreenArea(int canvasWidth, int canvasHeight);
    // The safe area of the screen (screen pixels, origin lower-left, as Application keeps it): the screen less
    // the insets, where they reach into it.
    static Rect SafeArea(const Area& screen, int canvasWidth, int canvasHeight, const Viewport& viewport);
    // A page position (CSS pixels from the canvas's top-left) as a point of the game's screen (origin lower-left).
    static Vector2 ToScreen(const Area& screen, double pixelRatio, double cssX, double cssY);
};

}  // namespace Engine
