#include "app/PlayerRunner.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "app/ContentAssets.h"
#include "app/Options.h"
#include "app/Screenshot.h"
#include "app/Session.h"
#include "engine/Backends/Sdl/SdlBackend.h"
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
    while ((!o.Frames || frames < *o.Frames) && backend.Frame(session.World())) {
        ++frames;
        // How long a player waits for the game: the first drawn frame after the main scene's first step.
        if (!reported && Ostrel::Games::Merge::Game::Instance() && Ostrel::Games::Merge::Game::Instance()->Started()) {
            reported = true;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            Engine::Log::Info("first frame of the main scene drawn " + std::to_string(ms.count()) + " ms after start");
        }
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
