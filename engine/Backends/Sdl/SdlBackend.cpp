#include "engine/Backends/Sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <thread>

#include "engine/Audio/AudioSource.h"
#include "engine/Backends/Sdl/SdlAudio.h"
#include "engine/Backends/Sdl/SdlMessageBoxes.h"
#include "engine/Backends/Sdl/SdlRenderer.h"
#include "engine/Core/Application.h"
#include "engine/Core/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Core/World.h"
#include "engine/Platform/Clipboard.h"

namespace Engine {

namespace {
// A GPU render device (Linux's DRM render nodes); an explicit SDL_RENDER_DRIVER choice always wins.
bool HasRenderDevice() {
    if (const char* chosen = SDL_getenv("SDL_RENDER_DRIVER"); chosen && *chosen)
        return std::string(chosen) != "software";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ignored))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

// Whether the desktop's link opener is on the search path.
bool HasLinkOpener() {
    const char* path = SDL_getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && ::access((dir + "/xdg-open").c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}
}  // namespace

namespace {
using Clock = std::chrono::steady_clock;

// The original engine's cap on one frame's time, so that a stall does not throw everything forward at once.
constexpr float longestFrame = 1.0f / 3.0f;
constexpr float phoneAspect = 9.0f / 16.0f;
constexpr int defaultFrameRate = 60;

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The keys that play without a pointer.
void ReportPlayKey(SDL_Keycode key, bool shift) {
    switch (key) {
        case SDLK_LEFT:
            Input::ReportKeyDown(KeyCode::Left);
            break;
        case SDLK_RIGHT:
            Input::ReportKeyDown(KeyCode::Right);
            break;
        case SDLK_UP:
            Input::ReportKeyDown(KeyCode::Up);
            break;
        case SDLK_DOWN:
            Input::ReportKeyDown(KeyCode::Down);
            break;
        case SDLK_SPACE:
            Input::ReportKeyDown(KeyCode::Space);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            Input::ReportKeyDown(KeyCode::Enter);
            break;
        case SDLK_TAB:
            Input::ReportKeyDown(shift ? KeyCode::BackTab : KeyCode::Tab);
            break;
        default:
            break;
    }
}
}  // namespace

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> drawer;
    SdlAudio audio;
    SdlMessageBoxes messageBoxes;
    bool videoStarted = false;

    Area screen;  // the game's screen inside the drawable area
    float portraitAspect = phoneAspect;
    bool phoneShape = true;
    bool fullscreen = false;
    bool paused = false;
    bool focused = true;
    bool minimised = false;
    bool hidden = false;
    bool incremental = false;  // the software renderer, drawing straight into the window's own pixels
    bool clearWindow = true;
    bool skipUnchanged = false;
    bool paced = true;
    std::function<void(int, int, int&, int&, int&, int&)> layout;
    int64_t framesDrawn = 0;
    bool quit = false;
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    Color bars = Color::Black();

    Clock::time_point origin = Clock::now();
    Clock::time_point lastFrame{};
    Clock::time_point nextFrame{};
    bool firstFrame = true;

    ~Impl() {
        if (MessageBoxPresenter::Current() == &messageBoxes) MessageBoxPresenter::SetCurrent(nullptr);
        if (videoStarted) Application::SetUrlHandler(nullptr);
        if (videoStarted) Clipboard::SetHandlers(nullptr, nullptr);
        drawer.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    void Layout() {
        int w = 1;
        int h = 1;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
        // Fullscreen keeps the shape the window last had, if that was a portrait one.
        if (!fullscreen && w < h) portraitAspect = static_cast<float>(w) / static_cast<float>(h);
        if (layout) {
            layout(w, h, screen.X, screen.Y, screen.Width, screen.Height);
        } else {
            screen = ScreenArea(w, h, fullscreen, portraitAspect, phoneShape);
        }
        clearWindow = true;
        if (Application::ScreenWidth() != screen.Width || Application::ScreenHeight() != screen.Height)
            Application::SetScreen(screen.Width, screen.Height);
    }

    // A window point as a screen point of the game (pixels, origin at the lower-left corner).
    Vector2 ToScreen(float windowX, float windowY) const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &dw, &dh);
        return SdlBackend::ToScreen(screen, windowX * static_cast<float>(dw) / static_cast<float>(std::max(ww, 1)),
                                    windowY * static_cast<float>(dh) / static_cast<float>(std::max(wh, 1)));
    }

    Vector2 FingerToScreen(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return ToScreen(x * static_cast<float>(ww), y * static_cast<float>(wh));
    }

    void SetPaused(World& world, bool value) {
        if (paused == value) return;
        paused = value;
        audio.SetPaused(value);
        world.SendApplicationPause(value);
    }

    void SetFocus(World& world, bool value) {
        if (focused == value) return;
        focused = value;
        world.SendApplicationFocus(value);
    }

    void SetFullscreen(bool value) {
        if (fullscreen == value || !window) return;
        if (SDL_SetWindowFullscreen(window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::Warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
            return;
        }
        fullscreen = value;
        Layout();
    }

    void Handle(World& world, const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        Layout();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        SetFocus(world, true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        SetFocus(world, false);
                        break;
                    // A minimised or hidden desktop window only stops drawing: the game runs on, as a desktop
                    // program does (its focus loss has saved). A phone's background is the pause, below.
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimised = false;
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                        hidden = true;
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                        hidden = false;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        quit = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetPaused(world, true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(world, false);
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                if (drawer) drawer->ClearCaches();
                clearWindow = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11 ||
                    ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                     (e.key.keysym.mod & KMOD_ALT)))
                    SetFullscreen(!fullscreen);
                // The game's own keys, without modifiers so that shortcuts of the desktop stay theirs.
                else if (e.key.keysym.sym == SDLK_m && !(e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)))
                    Input::ReportKeyDown(KeyCode::M);
                else if (e.key.keysym.sym == SDLK_F3)
                    Input::ReportKeyDown(KeyCode::F3);
                else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    Input::ReportKeyDown(KeyCode::Escape);
                else if (!(e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)))
                    ReportPlayKey(e.key.keysym.sym, (e.key.keysym.mod & KMOD_SHIFT) != 0);
                break;
            // Touches come as finger events; the mouse events SDL makes of them would report each touch twice.
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::ReportPointerPosition(
                        ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    Input::ReportPointerPosition(
                        ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                    Input::ReportPointerButton(e.type == SDL_MOUSEBUTTONDOWN);
                }
                break;
            case SDL_FINGERDOWN:
                if (!fingerDown) {
                    fingerDown = true;
                    finger = e.tfinger.fingerId;
                    Input::ReportPointerPosition(FingerToScreen(e.tfinger.x, e.tfinger.y));
                    Input::ReportPointerButton(true);
                }
                break;
            case SDL_FINGERMOTION:
                if (fingerDown && e.tfinger.fingerId == finger)
                    Input::ReportPointerPosition(FingerToScreen(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (fingerDown && e.tfinger.fingerId == finger) {
                    fingerDown = false;
                    Input::ReportPointerPosition(FingerToScreen(e.tfinger.x, e.tfinger.y));
                    Input::ReportPointerButton(false);
                }
                break;
            default:
                break;
        }
    }

    // False when the frame was the same as the last one and nothing was drawn (skipUnchanged).
    bool Render(World& world) {
        // The bars continue the game's backdrop, so the screen between them reads as the game's own.
        const Color backdrop = SdlRenderer::Backdrop(world);
        if (backdrop != bars) clearWindow = true;
        if (skipUnchanged) {
            if (clearWindow) drawer->Invalidate();
            if (!drawer->Prepare(world)) return false;
        }
        // A software window keeps its pixels: the bars are cleared once a layout, and the drawer redraws only what
        // changed. A GPU's back buffer is undefined after each present, so it is cleared and drawn whole.
        if (!incremental || clearWindow) {
            bars = backdrop;
            SDL_SetRenderDrawColor(renderer, Channel(bars.r), Channel(bars.g), Channel(bars.b), 255);
            SDL_RenderClear(renderer);
            if (drawer) drawer->Invalidate();
            clearWindow = false;
        }
        const SDL_Rect viewport{screen.X, screen.Y, screen.Width, screen.Height};
        SDL_RenderSetViewport(renderer, &viewport);
        if (skipUnchanged)
            drawer->DrawPrepared();
        else
            drawer->Draw(world);
        SDL_RenderPresent(renderer);
        // SDL's renderer rewrites each finger event into a fraction of the viewport set when the event arrives;
        // between frames that must be the whole window, as FingerToScreen takes it.
        SDL_RenderSetViewport(renderer, nullptr);
        return true;
    }

    void Pace() {
        const int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : defaultFrameRate;
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        const auto now = Clock::now();
        nextFrame += period;
        // After a stall, start the rhythm afresh instead of racing to catch up.
        if (nextFrame < now - period) nextFrame = now;
        std::this_thread::sleep_until(nextFrame);
    }
};

SdlBackend::SdlBackend() : impl(std::make_unique<Impl>()) {}

SdlBackend::~SdlBackend() = default;

bool SdlBackend::Open(const Settings& settings, std::string& error) {
    // Touch is handled as touch, and a mouse must not pretend to be a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The software renderer's frames go to the window directly, not through an emulated OpenGL texture.
    const bool gpu = settings.Accelerated || HasRenderDevice();
    if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL's video: ") + SDL_GetError();
        return false;
    }
    impl->videoStarted = true;

    impl->phoneShape = settings.PhoneShape;
    int w = std::max(1, settings.Width);
    int h = std::max(1, settings.Height);
    SDL_Rect usable{};
    if (!settings.SizeInPixels && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
        // The default phone-sized window must fit a small desktop's usable area (without its panels and the
        // window's title bar, about 40 points); shrink it, keeping its shape.
        const int room = std::max(1, usable.h - 40);
        if (h > room) {
            w = std::max(1, w * room / h);
            h = room;
        }
        if (w > usable.w) {
            h = std::max(1, h * usable.w / w);
            w = usable.w;
        }
    }
    impl->window = SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    // Small enough for any desktop, large enough that the HUD's labels stay readable.
    SDL_SetWindowMinimumSize(impl->window, 270, 480);
    if (const auto icon = settings.Icon.empty() || !settings.Assets ? std::nullopt : settings.Assets(settings.Icon)) {
        if (SDL_RWops* rw = SDL_RWFromConstMem(icon->data(), static_cast<int>(icon->size()))) {
            if (SDL_Surface* picture = IMG_LoadSizedSVG_RW(rw, 128, 128)) {
                SDL_SetWindowIcon(impl->window, picture);
                SDL_FreeSurface(picture);
            }
            SDL_RWclose(rw);
        }
    }
    // Without a GPU, SDL's "accelerated" renderer is OpenGL emulated on the CPU, several times slower than its
    // own software renderer drawing straight into the window's memory; only a machine with a render device
    // gets the accelerated one.
    if (gpu) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return false;
    }
    if (settings.SizeInPixels) {
        // On a high-density display a window point is several pixels; ask for the points that give the pixels.
        int dw = w;
        int dh = h;
        SDL_GetRendererOutputSize(impl->renderer, &dw, &dh);
        if ((dw != w || dh != h) && dw > 0 && dh > 0)
            SDL_SetWindowSize(impl->window, std::max(1, w * w / dw), std::max(1, h * h / dh));
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl->renderer, &info);
    Log::Info(std::string("drawing with SDL's '") + (info.name ? info.name : "?") + "' renderer");

    impl->paced = settings.Paced;
    impl->layout = settings.Layout;
    impl->drawer = std::make_unique<SdlRenderer>(impl->renderer, settings.Assets);
    impl->incremental = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    impl->drawer->SetIncremental(impl->incremental);
    impl->skipUnchanged = settings.SkipUnchangedFrames && !impl->incremental;
    impl->drawer->SetScaleWhileChanging(settings.ScaleWhileChanging && !impl->incremental);
    // Hidden screens' pictures are made ahead: on a thread of their own, or on the page (one thread) in bands
    // of a few milliseconds a frame.
    impl->drawer->SetWarming(true);
    impl->Layout();

    if (settings.Audio) impl->audio.OpenInBackground();
    // Links go to the desktop's opener (xdg-open); one it cannot open is logged and the game goes on. SDL starts
    // the opener in a process of its own and only sees that start, so a desktop without one is told here.
    Application::SetUrlHandler([hasOpener = HasLinkOpener()](const std::string& url) {
        if (!hasOpener)
            Log::Warning("OpenURL: the desktop has no link opener (xdg-open), so it cannot open " + url);
        else if (SDL_OpenURL(url.c_str()) != 0)
            Log::Warning("OpenURL: the desktop cannot open " + url + ": " + SDL_GetError());
    });
    // Copy and paste go through the desktop's clipboard (the page's, in a browser build over the same backend).
    Clipboard::SetHandlers(
        [](const std::string& text) {
            if (SDL_SetClipboardText(text.c_str()) != 0) Log::Warning(std::string("clipboard: ") + SDL_GetError());
        },
        [] {
            char* text = SDL_GetClipboardText();
            std::string copy = text ? text : "";
            SDL_free(text);
            return copy;
        });
    MessageBoxPresenter::SetCurrent(&impl->messageBoxes);
    impl->origin = Clock::now();
    impl->nextFrame = impl->origin;
    return true;
}

void SdlBackend::UseRealClock() {
    const Clock::time_point origin = impl->origin;
    Time::SetRealtimeSource([origin] { return std::chrono::duration<double>(Clock::now() - origin).count(); });
}

bool SdlBackend::Frame(World& world) {
    if (!impl->drawer) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) impl->Handle(world, e);
    impl->messageBoxes.Poll();
    impl->audio.Poll();
    if (impl->quit) Application::Quit();
    if (Application::QuitRequested()) return false;

    const auto now = Clock::now();
    const float fps =
        static_cast<float>(Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : defaultFrameRate);
    float dt = impl->firstFrame ? 1.0f / fps : std::chrono::duration<float>(now - impl->lastFrame).count();
    impl->firstFrame = false;
    impl->lastFrame = now;
    dt = std::clamp(dt, 0.0f, longestFrame);
    // A phone does not run a backgrounded game. A window nobody can see runs it without drawing.
    if (!impl->paused) {
        world.Step(dt);
        if (Visible() && impl->Render(world)) ++impl->framesDrawn;
    }
    if (Application::QuitRequested()) return false;
    if (impl->paced) impl->Pace();
    return true;
}

void SdlBackend::SetPaced(bool paced) {
    // The rhythm starts afresh rather than racing to catch up with the frames not waited for.
    if (paced && !impl->paced) impl->nextFrame = Clock::now();
    impl->paced = paced;
}

int64_t SdlBackend::FramesDrawn() const {
    return impl->framesDrawn;
}

bool SdlBackend::Visible() const {
    if (!impl->window || impl->minimised || impl->hidden) return false;
    return (SDL_GetWindowFlags(impl->window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

void SdlBackend::SetPaused(World& world, bool paused) {
    impl->SetPaused(world, paused);
}

void SdlBackend::SetFocused(World& world, bool focused) {
    impl->SetFocus(world, focused);
}

void SdlBackend::Relayout() {
    if (impl->renderer) impl->Layout();
}

bool SdlBackend::Fullscreen() const {
    return impl->fullscreen;
}

void SdlBackend::SetFullscreen(bool fullscreen) {
    impl->SetFullscreen(fullscreen);
}

bool SdlBackend::AudioAvailable() const {
    return impl->audio.IsOpen();
}

SdlBackend::Area SdlBackend::ScreenArea(int w, int h, bool fullscreen, float portraitAspect, bool phoneShape) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    // A phone's shape, 9:16 to 9:21 in portrait: a window of another shape shows the game between bars, and
    // fullscreen keeps the shape the window last had.
    constexpr float widest = 9.0f / 16.0f;
    constexpr float narrowest = 9.0f / 21.0f;
    const float own = static_cast<float>(w) / static_cast<float>(h);
    float aspect = fullscreen && portraitAspect > 0.0f ? portraitAspect : own;
    aspect = std::clamp(aspect, narrowest, widest);
    if (!fullscreen && (!phoneShape || (own >= narrowest && own <= widest))) return {0, 0, w, h};
    return ScreenFrame::Centred(w, h, aspect);
}

Vector2 SdlBackend::ToScreen(const Area& area, float x, float y) {
    return {x - static_cast<float>(area.X), static_cast<float>(area.Height) - (y - static_cast<float>(area.Y))};
}

}  // namespace Engine
