#include "engine/Backends/Web/Browser/WebBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/Backends/Web/Browser/WebPlayerFiles.h"
#include "engine/Backends/Web/WebLayout.h"
#include "engine/Backends/Web/WebStoreSync.h"
#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/World.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"

namespace Engine {

namespace {
WebStoreSync storeSync;
WebLayout::Viewport viewport;
WebLayout::Area screenArea;
int canvasWidth = 1;
int canvasHeight = 1;

int64_t SystemNow() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, Clock::TicksPerSecond>>;
    return Clock::UnixEpochTicks +
           std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The page's measurements: the viewport in CSS pixels, the pixel ratio and the safe-area insets, which a probe
// element of the page (web/index.html) carries as its padding.
// clang-format off
EM_JS(void, ostrel_js_measure, (double* out), {
    var probe = document.getElementById('ostrel-safe-area');
    var s = probe ? getComputedStyle(probe) : null;
    var px = function(v) { var n = parseFloat(v); return isFinite(n) ? n : 0; };
    var canvas = Module['canvas'];
    var r = canvas ? canvas.getBoundingClientRect() : { width: window.innerWidth, height: window.innerHeight };
    HEAPF64[(out >> 3) + 0] = r.width;
    HEAPF64[(out >> 3) + 1] = r.height;
    HEAPF64[(out >> 3) + 2] = window.devicePixelRatio || 1;
    HEAPF64[(out >> 3) + 3] = s ? px(s.paddingTop) : 0;
    HEAPF64[(out >> 3) + 4] = s ? px(s.paddingRight) : 0;
    HEAPF64[(out >> 3) + 5] = s ? px(s.paddingBottom) : 0;
    HEAPF64[(out >> 3) + 6] = s ? px(s.paddingLeft) : 0;
    HEAPF64[(out >> 3) + 7] = window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
});
// clang-format on

// The page's prompt to turn the phone upright (web/ostrel.js), shown over the game while it waits.
// clang-format off
EM_JS(void, ostrel_js_turn_upright, (int ask), {
    if (Module['ostrelTurnUpright']) Module['ostrelTurnUpright'](ask !== 0);
});
// clang-format on

// Mounts the store once the page holds the game (one tab at a time: web/storage.js), then reads it. Where the
// browser keeps it: IndexedDB, with the journal in localStorage; the journal alone where IndexedDB is missing
// or cannot be read (never copying over a store that could not be read); memory alone where neither works.
// Module.ostrelStoreMode says which ("lasting", "journal", "memory"); the page hears it to tell the player.
// clang-format off
EM_JS(void, ostrel_js_mount_store, (const char* dir), {
    var path = UTF8ToString(dir);
    var claim = Module['ostrelClaimStore'] || function(go) { go(); };
    claim(function() {
        var database = null;
        try { database = window.indexedDB || null; } catch (e) {}
        var journal = false;
        try {
            localStorage.setItem('ostrel-probe', '1');
            localStorage.removeItem('ostrel-probe');
            journal = true;
        } catch (e) {}
        try { FS.mkdir(path); } catch (e) {}
        if (database) FS.mount(IDBFS, {}, path);
        // Ask the browser to keep our storage when it runs short (it may say no; the game still runs).
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
        var loaded = function(err) {
            if (err) console.warn('ostrel: cannot read the stored game', err);
            var lasting = database && !err;
            Module['ostrelStoreMode'] = lasting ? 'lasting' : journal ? 'journal' : 'memory';
            // The journal is written at every save, before the save returns; IndexedDB's copy follows a moment
            // later. Whichever holds the later save wins: a page closed before the copy ended leaves the journal
            // newer, a browser killed before it wrote its localStorage out leaves IndexedDB's copy newer.
            if (journal) try {
                for (var i = 0; i < localStorage.length; ++i) {
                    var key = localStorage.key(i);
                    if (key.indexOf('ostrel-journal:' + path + '/') !== 0) continue;
                    var file = key.substring('ostrel-journal:'.length);
                    var entry = JSON.parse(localStorage.getItem(key));
                    var stored = 0;
                    try { stored = FS.stat(file).mtime.getTime(); } catch (e) {}
                    if (!(entry.t > stored)) continue;
                    var bytes = atob(entry.d);
                    var data = new Uint8Array(bytes.length);
                    for (var j = 0; j < bytes.length; ++j) data[j] = bytes.charCodeAt(j);
                    FS.writeFile(file, data);
                    FS.utime(file, entry.t, entry.t);
                }
            } catch (e) { console.warn('ostrel: cannot read the save journal', e); }
            if (Module['ostrelStorageReport']) Module['ostrelStorageReport'](Module['ostrelStoreMode']);
            Module['_ostrel_web_store_loaded'](lasting || journal ? 1 : 0, lasting ? 1 : 0);
        };
        if (database) FS.syncfs(true, loaded); else loaded(null);
    });
});
// clang-format on

// Every save also goes, at once and synchronously, into the page's localStorage: the browser keeps it even
// when the page is closed before IndexedDB's copy has finished. A journal that cannot be written is removed,
// so an old one never wins over IndexedDB's newer copy; where the journal was all the browser kept, the page
// hears that nothing is kept any more.
// clang-format off
EM_JS(int, ostrel_js_journal, (const char* file), {
    if (Module['ostrelStoreMode'] === 'memory') return 0;
    var path = UTF8ToString(file);
    var key = 'ostrel-journal:' + path;
    try {
        var data = FS.readFile(path);
        var bytes = '';
        for (var i = 0; i < data.length; i += 8192) bytes += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
        // The file's own time, which IndexedDB's copy keeps too: the later of the two is the later save.
        var time = FS.stat(path).mtime.getTime();
        localStorage.setItem(key, JSON.stringify({ t: time, d: btoa(bytes) }));
        return 1;
    } catch (e) {
        try { localStorage.removeItem(key); } catch (ignored) {}
        if (Module['ostrelStoreMode'] === 'journal') {
            Module['ostrelStoreMode'] = 'memory';
            if (Module['ostrelStorageReport']) Module['ostrelStorageReport']('memory');
        }
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(void, ostrel_js_copy_store, (), {
    FS.syncfs(false, function(err) {
        if (err) console.warn('ostrel: cannot keep the game in the browser storage', err);
        Module['_ostrel_web_store_copied'](err ? 0 : 1);
    });
});
// clang-format on

// This tab has given the game to another one (web/storage.js): everything it saved is in the storage.
// clang-format off
EM_JS(void, ostrel_js_handed_over, (), {
    if (Module['ostrelHandedOver']) Module['ostrelHandedOver']();
});
// clang-format on

// clang-format off
EM_JS(void, ostrel_js_ready, (), {
    if (Module['ostrelReady']) Module['ostrelReady']();
});
// clang-format on

// The page keeps one history entry for each press of the back key there is to close (web/ostrel.js).
// clang-format off
EM_JS(void, ostrel_js_popups, (int count), {
    if (Module['ostrelPopups']) Module['ostrelPopups'](count);
});
// clang-format on

// The screen reader's hidden buttons and live region (web/ostrel.js).
// clang-format off
EM_JS(void, ostrel_js_controls, (const char* labels), {
    if (Module['ostrelControls']) Module['ostrelControls'](UTF8ToString(labels));
});
// clang-format on

// clang-format off
EM_JS(void, ostrel_js_announce, (const char* sentences), {
    if (Module['ostrelAnnounce']) Module['ostrelAnnounce'](UTF8ToString(sentences));
});
// clang-format on

// clang-format off
EM_JS(void, ostrel_js_open_url, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
});
// clang-format on

// The player's wish for less motion, as the browser tells it (the system's setting).
// clang-format off
EM_JS(int, ostrel_js_prefers_reduced_motion, (), {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(int, ostrel_js_can_vibrate, (), {
    return typeof navigator.vibrate === 'function' ? 1 : 0;
});
// clang-format on

// A browser refuses a buzz before the first touch; that is no error.
// clang-format off
EM_JS(void, ostrel_js_vibrate, (int milliseconds), {
    try { navigator.vibrate(milliseconds); } catch (e) {}
});
// clang-format on

// How often the page looks at the motion wish again: a player may change it while playing.
constexpr int64_t motionCheckFrames = 60;
}  // namespace

WebBackend& WebBackend::Instance() {
    static WebBackend* backend = new WebBackend();  // lives as long as the page
    return *backend;
}

bool WebBackend::Start(const Settings& settings, std::function<void()> startGame, std::function<World*()> currentWorld,
                       std::function<void()> frameDone, std::string& error) {
    start = std::move(startGame);
    world = std::move(currentWorld);
    afterFrame = std::move(frameDone);
    SdlBackend::Settings sdlSettings = settings.Sdl;
    sdlSettings.Paced = false;  // the browser's animation frames are the pace
    sdlSettings.Accelerated = true;
    // Rasterising runs on the page's only thread: a popup's panel tween would rasterise a large picture at
    // every size on its way, each a long frame. WebGL scales the raster it has for free.
    sdlSettings.ScaleWhileChanging = true;
    // The canvas (WebGL without preserveDrawingBuffer) keeps its last picture through a frame that draws
    // nothing, so an idle board costs the browser no compositing.
    sdlSettings.SkipUnchangedFrames = true;
    sdlSettings.Layout = [](int w, int h, int& x, int& y, int& width, int& height) {
        canvasWidth = w;
        canvasHeight = h;
        screenArea = WebLayout::ScreenArea(w, h);
        x = screenArea.X;
        y = screenArea.Y;
        width = screenArea.Width;
        height = screenArea.Height;
    };
    if (!sdl.Open(sdlSettings, error)) return false;
    // After the SDL backend, which installs the desktop's link opener.
    // A browser opens web pages only: a market link would open a blank tab.
    Application::SetOpensStoreLinks(false);
    Application::SetUrlHandler([](const std::string& url) {
        if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
            Log::Warning("a browser cannot open " + url);
            return;
        }
        ostrel_js_open_url(url.c_str());
    });

    if (WebHostAds::HostOffersAds()) Engine::HostAds::SetCurrent(&hostAds);
    Application::SetPrefersReducedMotion(ostrel_js_prefers_reduced_motion() != 0);
    if (ostrel_js_can_vibrate()) Application::SetVibrationHandler([](int ms) { ostrel_js_vibrate(ms); });
    // After the SDL backend too, whose clipboard is the desktop's.
    WebPlayerFiles::Install();

    Application::SetDataDirectory(settings.DataDirectory);
    PlayerPrefs::SetSavedHook([this](bool saved) {
        if (!saved || handedOver) return;
        ostrel_js_journal(PlayerPrefs::FilePath().c_str());
        if (storeSync.Saved()) CopyStore();
    });
    // A browser may end the page at any moment without a word: what the player did is saved at once.
    Application::SetChangeSaveDelay(ChangeSaveDelay);
    ostrel_js_mount_store(settings.DataDirectory.c_str());

    // The page's own clock follows the system's from now on, moved by the console's clock commands only.
    Clock::UseVirtualClock(SystemNow());
    lastSystemTime = SystemNow();
    emscripten_set_main_loop_arg(&WebBackend::Tick, this, 0, 0);
    return true;
}

void WebBackend::Tick(void* self) {
    static_cast<WebBackend*>(self)->Frame();
}

void WebBackend::FollowSystemClock() {
    const int64_t now = SystemNow();
    if (Clock::IsVirtual() && now > lastSystemTime) Clock::SetVirtual(Clock::UtcNow() + (now - lastSystemTime));
    lastSystemTime = now;
}

void WebBackend::ApplyLayout() {
    double m[8] = {};
    ostrel_js_measure(m);
    viewport.CssWidth = m[0];
    viewport.CssHeight = m[1];
    viewport.PixelRatio = m[2];
    viewport.InsetTop = m[3];
    viewport.InsetRight = m[4];
    viewport.InsetBottom = m[5];
    viewport.InsetLeft = m[6];
    viewport.Touch = m[7] != 0.0;
    sdl.Relayout();
    layoutDirty = false;
    if (const bool ask = WebLayout::AsksToTurnUpright(viewport); ask != sideways) {
        sideways = ask;
        ostrel_js_turn_upright(ask ? 1 : 0);
    }
}

void WebBackend::FollowPause(World& w) {
    const bool wait = !visible || sideways;
    if (wait == waiting) return;
    waiting = wait;
    FollowSystemClock();
    // The phone's background: the game saves on these notices; back, it pays for the time away.
    if (wait) {
        sdl.SetFocused(w, false);
        sdl.SetPaused(w, true);
    } else {
        sdl.SetPaused(w, false);
        sdl.SetFocused(w, true);
    }
}

void WebBackend::Frame() {
    const double began = emscripten_get_now();
    if (!storeLoaded || handedOver) return;
    if (!started) {
        started = true;
        if (start) start();
    }
    World* w = world ? world() : nullptr;
    if (!w) return;
    FollowSystemClock();
    if (layoutDirty) ApplyLayout();
    if (framesTimed % motionCheckFrames == 0)
        Application::SetPrefersReducedMotion(ostrel_js_prefers_reduced_motion() != 0);
    // The screen's size comes from the SDL backend's layout (a resize event); the insets from the page.
    const Rect safe = WebLayout::SafeArea(screenArea, canvasWidth, canvasHeight, viewport);
    const Rect now = Application::SafeArea();
    if (safe.x != now.x || safe.y != now.y || safe.width != now.width || safe.height != now.height)
        Application::SetSafeArea(safe);
    if (!sdl.Frame(*w)) {
        emscripten_cancel_main_loop();
        Log::Info("the game has ended");
    }
    // After the frame, so that a page opened sideways has stepped its game once (started it) before it waits.
    FollowPause(*w);
    if (afterFrame) afterFrame();
    durations[durationNext] = emscripten_get_now() - began;
    durationNext = (durationNext + 1) % StatFrames;
    durationCount = std::min(durationCount + 1, StatFrames);
    ++framesTimed;
}

void WebBackend::ReportReady() {
    ostrel_js_ready();
}

void WebBackend::ReportBackLevels(int levels) {
    if (levels == backLevels) return;
    backLevels = levels;
    ostrel_js_popups(levels);
}

void WebBackend::ReportControls(const std::string& labels) {
    if (labels == controls) return;
    controls = labels;
    ostrel_js_controls(controls.c_str());
}

void WebBackend::Announce(const std::string& sentences) {
    if (!sentences.empty()) ostrel_js_announce(sentences.c_str());
}

void WebBackend::StoreLoaded(bool ok, bool lasting) {
    if (!ok) Log::Warning("the browser's storage could not be read; the game starts afresh and saves in memory");
    storeCopies = lasting;
    // Whatever the store file held before the copy arrived is read again from it.
    PlayerPrefs::Reload();
    storeLoaded = true;
}

void WebBackend::CopyStore() {
    if (storeCopies)
        ostrel_js_copy_store();
    else
        storeSync.Copied(true);  // the journal (or memory) is all there is
}

void WebBackend::StoreCopied(bool ok) {
    if (!ok && storeSync.Failures() == 0) Log::Warning("the browser's storage refused the saved game");
    // A storage that keeps refusing is not hammered: after a few failures, the next save or hiding tries again.
    if (storeSync.Copied(ok) && storeSync.Failures() < 3) CopyStore();
    if (handedOver && !storeSync.Copying()) ostrel_js_handed_over();
}

void WebBackend::HandOver(bool save) {
    if (handedOver) return;
    World* w = started && world ? world() : nullptr;
    if (save && w && visible) {
        // The game saves on losing its focus; the copy to storage follows at once.
        FollowSystemClock();
        sdl.SetFocused(*w, false);
        sdl.SetPaused(*w, true);
    }
    if (save && storeSync.Hiding()) CopyStore();
    // From here on no frame runs and nothing this tab does reaches the storage.
    handedOver = true;
    emscripten_cancel_main_loop();
    Log::Info("the game continues in another tab");
    if (!storeSync.Copying()) ostrel_js_handed_over();
}

void WebBackend::VisibilityChanged(bool nowVisible) {
    if (nowVisible == visible || handedOver) return;
    visible = nowVisible;
    World* w = started && world ? world() : nullptr;
    if (!w) return;
    // Shown again, measured again and drawn whole: the phone may have turned meanwhile, and a browser short of
    // memory may have dropped the hidden canvas's picture.
    if (visible) layoutDirty = true;
    FollowPause(*w);
    // The copy to storage follows the notices' save at once.
    if (!visible && storeSync.Hiding()) CopyStore();
}

void WebBackend::PageHiding() {
    if (handedOver) return;
    VisibilityChanged(false);
    if (storeSync.Hiding()) CopyStore();
}

void WebBackend::ViewportChanged() {
    layoutDirty = true;
}

const std::string& WebBackend::Command(std::string_view line) {
    if (!commands) {
        answer = "{\"ok\":false,\"error\":\"the game is not up yet\"}";
        return answer;
    }
    if (handedOver) {
        answer = "{\"ok\":false,\"error\":\"the game continues in another tab\"}";
        return answer;
    }
    FollowSystemClock();
    answer = commands(line);
    return answer;
}

const std::string& WebBackend::FrameStats() {
    std::vector<double> recent;
    recent.reserve(static_cast<size_t>(durationCount));
    for (int i = 0; i < durationCount; ++i)
        recent.push_back(durations[(durationNext - durationCount + i + StatFrames) % StatFrames]);
    stats = "[";
    char number[32];
    for (size_t i = 0; i < recent.size(); ++i) {
        std::snprintf(number, sizeof number, "%s%.3f", i ? "," : "", recent[i]);
        stats += number;
    }
    stats += "]";
    return stats;
}

}  // namespace Engine

// The page's script calls these (web/ostrel.js).
extern "C" {
EMSCRIPTEN_KEEPALIVE void ostrel_web_store_loaded(int ok, int lasting) {
    Engine::WebBackend::Instance().StoreLoaded(ok != 0, lasting != 0);
}
EMSCRIPTEN_KEEPALIVE void ostrel_web_hand_over(int save) {
    Engine::WebBackend::Instance().HandOver(save != 0);
}
EMSCRIPTEN_KEEPALIVE void ostrel_web_store_copied(int ok) {
    Engine::WebBackend::Instance().StoreCopied(ok != 0);
}
EMSCRIPTEN_KEEPALIVE void ostrel_web_visibility(int visible) {
    Engine::WebBackend::Instance().VisibilityChanged(visible != 0);
}
EMSCRIPTEN_KEEPALIVE void ostrel_web_back() {
    Engine::WebBackend::Instance().Back();
}
EMSCRIPTEN_KEEPALIVE void ostrel_web_press_control(int index) {
    Engine::WebBackend::Instance().PressControl(index);
}
EMSCRIPTEN_KEEPALIVE void ostrel_web_pagehide() {
    Engine::WebBackend::Instance().PageHiding();
}
EMSCRIPTEN_KEEPALIVE void ostrel_web_viewport_changed() {
    Engine::WebBackend::Instance().ViewportChanged();
}
EMSCRIPTEN_KEEPALIVE const char* ostrel_web_command(const char* line) {
    return Engine::WebBackend::Instance().Command(line ? line : "").c_str();
}
EMSCRIPTEN_KEEPALIVE const char* ostrel_web_frame_stats() {
    return Engine::WebBackend::Instance().FrameStats().c_str();
}
EMSCRIPTEN_KEEPALIVE double ostrel_web_frames_timed() {
    return static_cast<double>(Engine::WebBackend::Instance().FramesTimed());
}
}
