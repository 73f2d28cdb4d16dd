#include "app/PlayerRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ContentAssets.h"
#include "app/Options.h"
#include "app/QuitSignals.h"
#include "app/Screenshot.h"
#include "app/Session.h"
#include "engine/Backends/Sdl/SdlBackend.h"
#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/World.h"
#include "game/Game.h"

namespace App {

int RunPlayer(const Options& o) {
    const auto started = std::chrono::steady_clock::now();
    Engine::SdlBackend backend;
    Engine::SdlBackend::Settings settings;
    settings.Assets = ContentAssets();
    settings.Icon = "Sprites/app_icon.svg";
    if (o.ScreenGiven) {
        settings.Width = o.ScreenWidth;
        settings.Height = o.ScreenHeight;
        settings.SizeInPixels = true;
    }
    std::string error;
    if (!backend.Open(settings, error)) {
        std::fprintf(stderr, "ostrel-merge: %s\n", error.c_str());
        return 1;
    }
    // The session's world goes before the backend, so that its sound sources still find the mixer.
    Session session(Session::SceneSetup(o.Scene));
    session.Launch();
    backend.UseRealClock();
    int frames = 0;
    bool reported = false;
    // The loading frames before the main scene's first one wait for no frame's turn: they race through, and the
    // rate holds from then on (or after a few frames, should the game not start).
    constexpr int racingFrames = 30;
    backend.SetPaced(!o.Scene.empty());
    // OSTREL_FRAME_STATS=1: the frame rate actually held, every five seconds, for measuring the player.
    const bool frameStats = std::getenv("OSTREL_FRAME_STATS") != nullptr;
    auto statsFrom = std::chrono::steady_clock::now();
    auto lastFrame = statsFrom;
    double longest = 0.0;
    int64_t statsDrawn = backend.FramesDrawn();
    while ((!o.Frames || frames < *o.Frames) && !QuitSignals::Requested() && backend.Frame(session.World())) {
        ++frames;
        if (Engine::Application::TakeRestartRequest()) {
            session.Launch();
            backend.UseRealClock();
        }
        if (frameStats) {
            const auto now = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - lastFrame).count());
            lastFrame = now;
            const double span = std::chrono::duration<double>(now - statsFrom).count();
            if (span >= 5.0) {
                const int64_t drawn = backend.FramesDrawn() - statsDrawn;
                char line[160];
                std::snprintf(line, sizeof line,
                              "frames drawn in the last %.1f s: %lld (%.1f per second), longest frame %.1f ms", span,
                              static_cast<long long>(drawn), static_cast<double>(drawn) / span, longest);
                Engine::Log::Info(line);
                statsFrom = now;
                statsDrawn = backend.FramesDrawn();
                longest = 0.0;
            }
        }
        // How long a player waits for the game: the first drawn frame after the main scene's first step.
        if (!reported && Ostrel::Games::Merge::Game::Instance() && Ostrel::Games::Merge::Game::Instance()->Started()) {
            reported = true;
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            Engine::Log::Info("first frame of the main scene drawn " + std::to_string(ms.count()) + " ms after start");
        }
        if (reported || frames == racingFrames) backend.SetPaced(true);
    }
    int code = 0;
    if (!o.Screenshot.empty() && !TakeScreenshot(o.Screenshot, error)) {
        std::fprintf(stderr, "ostrel-merge: screenshot: %s\n", error.c_str());
        code = 1;
    }
    session.World().SendApplicationQuit();
    return code;
}

}  // namespace App
