#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Backends/ScreenFrame.h"
#include "engine/Backends/Sdl/AssetSource.h"
#include "engine/Math/Vector2.h"

namespace Engine {

class World;

// The player's platform: a resizable portrait window drawn through SDL's renderer, the mouse or first touch as the
// pointer, the mixer as the audio output and the steady clock as real time.
//
// The game's screen is the window's drawable area in pixels. In fullscreen (F11, Alt+Enter) the screen keeps the
// window's portrait shape, centred between bars of the main camera's backdrop colour, and the pointer and
// fingers are mapped into it.
class SdlBackend {
public:
    struct Settings {
        int Width = 540;  // the window's size: in window points...
        int Height = 960;
        bool SizeInPixels = false;  // ...or in drawable pixels (high-density displays differ)
        std::string Title = "Ostrel Merge";
        AssetSource Assets;
        std::string Icon;  // the window's icon, a picture of the assets ("Sprites/app_icon.svg")
        bool Audio = true;
        // Frame() waits for the target frame rate; a host that calls it from its own frames (the browser's
        // animation frames) turns this off.
        bool Paced = true;
        // SDL's accelerated renderer whatever the machine has (a browser's WebGL, whose drawable is the canvas at
        // the device's pixel ratio; the software one would draw at CSS pixels).
        bool Accelerated = false;
        // Where the game's screen lies in a drawable area of w x h pixels (the web page's own rule, bars on a
        // landscape viewport); unset, the desktop's ScreenArea.
        std::function<void(int w, int h, int& x, int& y, int& width, int& height)> Layout;
        // A window of another shape than a phone's shows the game in a 9:16..9:21 portrait frame between bars.
        // A page in a browser, whose viewport is the player's whole screen, may want every shape as it is.
        bool PhoneShape = true;
        // A picture changing size (a tween) is drawn from a raster it already has, scaled by the GPU, and only
        // rasterised again once its size holds (SdlRenderer::SetScaleWhileChanging). For a page, whose
        // rasteriser runs on the thread that draws: a large picture takes tens of ms to rasterise.
        bool ScaleWhileChanging = false;
        // A frame that would draw what the last one drew is neither drawn nor presented: for a page's WebGL
        // canvas, which shows its last picture until something is drawn again. An accelerated renderer only.
        bool SkipUnchangedFrames = false;
    };

    SdlBackend();
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window and the renderer (and the audio device, without which the game runs silently).
    bool Open(const Settings& settings, std::string& error);
    // Whether Frame() waits for the target frame rate (Settings::Paced), from the next frame on.
    void SetPaced(bool paced);

    // Makes the steady clock the source of real time; again after anything that resets the time.
    void UseRealClock();

    // One frame of the player: the window's events (pointer, focus, pause, resize, close), a step of the world by
    // the real time passed, drawing, presenting, and waiting for the target frame rate. False once the window was
    // closed or the application asked to quit.
    bool Frame(World& world);

    // Frames drawn and presented so far. A minimised or hidden window draws nothing, while the game runs on; with
    // SkipUnchangedFrames, neither does a frame the same as the last.
    int64_t FramesDrawn() const;
    // Whether the window can be seen now (not minimised, not hidden).
    bool Visible() const;

    // The phone's background and focus, for hosts that learn of them outside SDL's events (a page hidden
    // between two of its frames): pause stops the world, the sound and the drawing; each change sends its notice.
    void SetPaused(World& world, bool paused);
    void SetFocused(World& world, bool focused);
    // Lays the screen out again (the host saw the drawable area change).
    void Relayout();

    bool Fullscreen() const;
    void SetFullscreen(bool fullscreen);
    bool AudioAvailable() const;

    // Where the game's screen lies in the drawable area (pixels, origin top-left): all of it in a window; in
    // fullscreen the largest centred area of the portrait shape (width / height).
    using Area = ScreenFrame;
    static Area ScreenArea(int drawableWidth, int drawableHeight, bool fullscreen, float portraitAspect,
                           bool phoneShape = true);
    // A drawable pixel position (origin top-left) as a point of the game's screen (origin lower-left).
    static Vector2 ToScreen(const Area& area, float x, float y);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Engine
