#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Backends/Sdl/SdlBackend.h"
#include "engine/Backends/Web/Browser/WebHostAds.h"

namespace Engine {

class World;

// The web page's platform: the SDL backend on the page's canvas, driven by the browser's animation frames
// (never a loop of its own), with what a phone's browser adds around it:
// - the canvas fills the viewport at the device's pixel ratio; the screen and its safe area follow WebLayout;
// - the preferences store lives in IndexedDB (Emscripten's IDBFS under the data directory): read before the
//   game starts, copied after every save and when the page is hidden or closed (WebStoreSync's rules), and the
//   browser is asked to keep it (navigator.storage.persist); the game saves ChangeSaveDelay after a change the
//   player would miss, since a browser may end the page without notice; where the browser keeps nothing the
//   game plays from memory and the page says so;
// - one tab of a browser profile holds the game (web/storage.js): another one asks for it, and this one saves,
//   stops for good and says where the game went (HandOver);
// - the page's visibility is the phone's background: hidden pauses the game and takes its focus, shown gives
//   them back; the virtual clock follows the system's, so time away counts. A phone held sideways
//   (WebLayout::AsksToTurnUpright) pauses it the same way behind the page's prompt to turn it upright;
// - links open in a new tab (web addresses only); downloads go through the browser's fetch; message boxes are
//   the page's dialogs; a hosting page that offers ads of its own serves the game's (WebHostAds);
// - window.ostrel (web/ostrel.js) reaches the game through the command handler and the frame statistics.
class WebBackend {
public:
    struct Settings {
        SdlBackend::Settings Sdl;
        std::string DataDirectory = "/ostrel";
    };

    // The one page's backend.
    static WebBackend& Instance();

    // Opens the canvas and mounts the store, then starts the animation frames: once the store has been read,
    // start() runs (the game's launch), then each frame steps and draws world() and calls afterFrame().
    bool Start(const Settings& settings, std::function<void()> start, std::function<World*()> world,
               std::function<void()> afterFrame, std::string& error);

    SdlBackend& Sdl() { return sdl; }
    WebHostAds& HostAds() { return hostAds; }

    // The page's automation: a command line in, the answer's JSON text out.
    using CommandHandler = std::function<std::string(std::string_view line)>;
    void SetCommandHandler(CommandHandler handler) { commands = std::move(handler); }
    // Resolves window.ostrel.ready.
    void ReportReady();
    // The phone's back key: the page keeps one history entry for each press there is to close (levels, told
    // when it changes), and its back calls the handler.
    void ReportBackLevels(int levels);
    void SetBackHandler(std::function<void()> handler) { back = std::move(handler); }
    // A screen reader's view: the current screen's controls (one label a line, in the keyboard's order) as
    // the page's hidden buttons, told when they change; a press of one calls the handler with its place.
    void ReportControls(const std::string& labels);
    void SetControlHandler(std::function<void(int)> handler) { control = std::move(handler); }
    // Sentences (one a line) for the page's live region.
    void Announce(const std::string& sentences);

    // ---- called from the page's script (through the exported functions) ----
    // ok: the store was read (or there is none to read); lasting: IndexedDB holds it, so saves are copied there.
    void StoreLoaded(bool ok, bool lasting);
    void StoreCopied(bool ok);
    void VisibilityChanged(bool visible);
    void Back() {
        if (back) back();
    }
    void PressControl(int index) {
        if (control) control(index);
    }
    void PageHiding();
    // Another tab takes the game: save first (unless the other tab had to take it without asking), then stop.
    void HandOver(bool save);
    void ViewportChanged();
    const std::string& Command(std::string_view line);
    const std::string& FrameStats();
    // Frames timed since the page started (FrameStats holds the last StatFrames of them).
    int64_t FramesTimed() const { return framesTimed; }

private:
    WebBackend() = default;
    static void Tick(void* self);
    void Frame();
    void CopyStore();
    void FollowSystemClock();
    void ApplyLayout();
    // Pauses the game while the page is hidden or asks for the phone to be turned upright, and resumes it after.
    void FollowPause(World& w);

    SdlBackend sdl;
    WebHostAds hostAds;
    std::function<void()> start;
    std::function<World*()> world;
    std::function<void()> afterFrame;
    std::function<void()> back;
    std::function<void(int)> control;
    std::string controls;
    int backLevels = 0;
    CommandHandler commands;
    // Seconds between a change the player would miss and its save.
    static constexpr float ChangeSaveDelay = 0.5f;

    bool storeLoaded = false;
    bool storeCopies = true;
    bool handedOver = false;
    bool started = false;
    bool visible = true;
    bool sideways = false;  // a phone held sideways: the page asks for it upright
    bool waiting = false;   // the game is paused for one of the two
    bool layoutDirty = true;
    int64_t lastSystemTime = 0;
    std::string answer;
    std::string stats;
    // The frame callback's own durations (ms), the most recent last.
    static constexpr int StatFrames = 600;
    double durations[StatFrames] = {};
    int durationCount = 0;
    int durationNext = 0;
    int64_t framesTimed = 0;
};

}  // namespace Engine
