// The player in a web page (the web build compiles this instead of PlayerRunner.cpp): the page's frames run
// the game, and window.ostrel's commands reach the same console the headless runs answer on.
#include <sstream>
#include <string>

#include "app/Console.h"
#include "app/ContentAssets.h"
#include "app/Options.h"
#include "app/PlayerRunner.h"
#include "app/Session.h"
#include "engine/Backends/Web/Browser/WebBackend.h"
#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/World.h"
#include "game/Game.h"
#include "game/UI/DesktopKeys.h"
#include "game/UI/Screens.h"
#include "ostrel/Persistence/JsonSerialization.h"

namespace App {

namespace {
// The page's parts live as long as the page: main returns while the browser goes on calling the frames.
struct Page {
    explicit Page(const Options& o) : session(Session::SceneSetup(o.Scene)), console(session, noInput, noOutput) {}
    Session session;
    std::istringstream noInput;
    std::ostringstream noOutput;
    Console console;
    Engine::World* world = nullptr;
    bool reported = false;
    int frames = 0;
};
}  // namespace

int RunPlayer(const Options& o) {
    auto* page = new Page(o);
    Engine::WebBackend& web = Engine::WebBackend::Instance();
    Engine::WebBackend::Settings settings;
    settings.Sdl.Assets = ContentAssets();
    web.SetBackHandler([] { Ostrel::Games::Merge::DesktopKeys::CloseTopmostPopup(); });
    std::string error;
    const bool opened = web.Start(
        settings,
        [page, &web] {
            page->session.Launch();
            page->world = &page->session.World();
            web.Sdl().UseRealClock();
        },
        [page]() -> Engine::World* { return page->session.Running() ? &page->session.World() : nullptr; },
        [page, &web] {
            if (Engine::Application::TakeRestartRequest()) {
                page->session.Launch();
                page->world = &page->session.World();
                web.Sdl().UseRealClock();
            }
            if (!page->reported && page->session.GameReady()) {
                page->reported = true;
                Engine::Log::Info("the main scene is up");
                web.SetCommandHandler([page, &web](std::string_view line) {
                    std::string text = Ostrel::Utils::WriteJsonText(page->console.Execute(line));
                    // A relaunch makes a fresh world, whose time starts again from the page's clock.
                    if (page->session.Running() && &page->session.World() != page->world) {
                        page->world = &page->session.World();
                        web.Sdl().UseRealClock();
                    }
                    return text;
                });
                web.ReportReady();
            }
            // Asked every sixth frame: each screen that is not up costs a search of the whole scene, and a tenth
            // of a second is sooner than a back press follows a popup's opening.
            if (page->reported && ++page->frames % 6 == 0) web.ReportBackLevels(Ostrel::Games::Merge::BackLevels());
        },
        error);
    if (!opened) {
        Engine::Log::Error("cannot start the page: " + error);
        return 1;
    }
    return 0;
}

}  // namespace App
