// The player in a web page (the web build compiles this instead of PlayerRunner.cpp): the page's frames run
// the game, and window.ostrel's commands reach the same console the headless runs answer on.
#include <sstream>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/ContentAssets.h"
#include "app/Options.h"
#include "app/PlayerRunner.h"
#include "app/Session.h"
#include "engine/Backends/Web/Browser/WebBackend.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/World.h"
#include "game/Game.h"
#include "game/UI/Announcer.h"
#include "game/UI/DesktopKeys.h"
#include "game/UI/KeyboardFocus.h"
#include "game/UI/Screens.h"
#include "ostrel/Persistence/JsonSerialization.h"

namespace App {

namespace {
// What the page's screen reader was last told of the controls.
struct ScreenReaderView {
    std::vector<Engine::GameObject*> now;
    std::vector<Engine::GameObject*> told;
    std::string labels;
    int reports = 0;
};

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
    ScreenReaderView reader;
};

// The current screen's controls and what the game said since the last time, for the page's screen reader. The
// labels are worded again only when the controls change, or every few seconds for a caption that changed (a
// price), so that the look costs no allocation most times.
void ReportToScreenReader(Engine::WebBackend& web, ScreenReaderView& view) {
    namespace Merge = Ostrel::Games::Merge;
    Merge::KeyboardFocus::Controls(view.now);
    if (view.now != view.told || ++view.reports % 30 == 0) {
        view.told = view.now;
        view.labels.clear();
        for (const Engine::GameObject* control : view.now) {
            if (!view.labels.empty()) view.labels += '\n';
            view.labels += Merge::KeyboardFocus::Label(control);
        }
        web.ReportControls(view.labels);
    }
    web.Announce(Merge::Announcer::Take());
}
}  // namespace

int RunPlayer(const Options& o) {
    auto* page = new Page(o);
    Engine::WebBackend& web = Engine::WebBackend::Instance();
    Engine::WebBackend::Settings settings;
    settings.Sdl.Assets = ContentAssets();
    web.SetBackHandler([] { Ostrel::Games::Merge::DesktopKeys::CloseTopmostPopup(); });
    web.SetControlHandler([](int index) { Ostrel::Games::Merge::KeyboardFocus::PressControl(index); });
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
            if (page->reported && ++page->frames % 6 == 0) {
                web.ReportBackLevels(Ostrel::Games::Merge::BackLevels());
                ReportToScreenReader(web, page->reader);
            }
        },
        error);
    if (!opened) {
        Engine::Log::Error("cannot start the page: " + error);
        return 1;
    }
    return 0;
}

}  // namespace App
