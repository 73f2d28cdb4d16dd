#include "app/PlayerRunner.h"

#include <cstdio>
#include <string>

#include "app/ContentAssets.h"
#include "app/Options.h"
#include "app/Screenshot.h"
#include "app/Session.h"
#include "engine/Backends/Sdl/SdlBackend.h"
#include "engine/Core/World.h"

namespace App {

int RunPlayer(const Options& o) {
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
    Session session;
    session.Launch();
    backend.UseRealClock();
    int frames = 0;
    while ((!o.Frames || frames < *o.Frames) && backend.Frame(session.World())) ++frames;
    int code = 0;
    if (!o.Screenshot.empty() && !TakeScreenshot(o.Screenshot, error)) {
        std::fprintf(stderr, "ostrel-merge: screenshot: %s\n", error.c_str());
        code = 1;
    }
    session.World().SendApplicationQuit();
    return code;
}

}  // namespace App
