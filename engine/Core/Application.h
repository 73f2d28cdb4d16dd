#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math/Rect.h"

namespace Engine {

enum class RuntimePlatform { Android, IPhonePlayer, Other };

// Process-wide facts about the running application and the screen it draws on.
// Backends and the runner set them; the game only reads them (and sets the frame rate and touch mode).
class Application {
public:
    static const std::string& Identifier();
    static void SetIdentifier(std::string identifier);
    static std::string Version();

    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);

    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // Screen size in pixels and the safe area (pixels, origin bottom-left).
    static int ScreenWidth();
    static int ScreenHeight();
    static Rect SafeArea();
    // Sets the screen; the safe area becomes the whole screen.
    static void SetScreen(int width, int height);
    static void SetSafeArea(Rect area);

    // How soon after a change the player cares about the application saves, in seconds: set by a platform that
    // may end without notice and keep nothing unsaved (a browser may be killed at any moment); negative (the
    // default) where the usual save points suffice.
    static float ChangeSaveDelay();
    static void SetChangeSaveDelay(float seconds);

    // Where per-application files live (the preferences store among them).
    static const std::string& DataDirectory();
    static void SetDataDirectory(std::string directory);

    // Hands the link to the platform's handler (the desktop's, in the player); never goes through a shell.
    // Only http, https and the store's market links are handed on, and only without spaces or control
    // characters; anything else is refused with a log line. Without a handler (headless) the link is only
    // recorded. The handler logs a link the platform cannot open; that is never fatal.
    static void OpenURL(const std::string& url);
    static bool IsOpenableURL(std::string_view url);
    using UrlHandler = std::function<void(const std::string&)>;
    static void SetUrlHandler(UrlHandler handler);
    static const std::string& LastOpenedURL();
    // The links handed on since start-up, in order: the last RecordedURLs of them.
    static const std::vector<std::string>& OpenedURLs();
    static constexpr size_t RecordedURLs = 256;
    // Whether the platform opens the store's own market links (a phone, the desktop's stand-in); a browser
    // page opens web addresses only, so the game links to the store's web page there instead.
    static bool OpensStoreLinks();
    static void SetOpensStoreLinks(bool opens);

    // The device asks for less motion (a browser's prefers-reduced-motion); the backend that can tell sets it.
    static bool PrefersReducedMotion();
    static void SetPrefersReducedMotion(bool prefers);

    // A short buzz of the device, where it has one (the page's navigator.vibrate); without a handler it is only
    // counted.
    static void Vibrate(int milliseconds);
    using VibrationHandler = std::function<void(int)>;
    static void SetVibrationHandler(VibrationHandler handler);
    static int Vibrations();
    static void ClearVibrations();
    static bool CanVibrate();

    // In a browser: the page's address without its fragment, and the fragment it was opened with (without '#'),
    // which the game takes once. Both empty elsewhere.
    static const std::string& PageAddress();
    static void SetPageAddress(std::string address);
    static std::string TakeLaunchFragment();
    static void SetLaunchFragment(std::string fragment);

    // Asks the runner to launch the game anew after the current frame, as a new process would start it (the game
    // stored another saved state to start from). Taken once.
    static void RequestRestart();
    static bool TakeRestartRequest();

    // Asks the runner to end after the current frame.
    static void Quit();
    static bool QuitRequested();
    static void ClearQuitRequest();

    // Back to the start-up defaults (tests).
    static void ResetForTests();
};

}  // namespace Engine
