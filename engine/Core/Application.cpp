#include "engine/Core/Application.h"

#include <cstdlib>

#include "engine/Core/Log.h"

namespace Engine {

namespace {
struct ApplicationState {
    std::string identifier = OSTREL_APP_IDENTIFIER;
    RuntimePlatform platform = RuntimePlatform::Other;
    int targetFrameRate = -1;
    bool multiTouch = true;
    int width = 1080;
    int height = 1920;
    Rect safeArea{0.0f, 0.0f, 1080.0f, 1920.0f};
    std::string dataDirectory;
    Application::UrlHandler urlHandler;
    std::string lastUrl;
    bool quit = false;
};

ApplicationState& State() {
    static ApplicationState state;
    return state;
}

// XDG base directories: $XDG_DATA_HOME, else ~/.local/share, else the working directory.
std::string DefaultDataDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/ostrel-merge";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ostrel-merge";
    return "ostrel-merge-data";
}
}  // namespace

const std::string& Application::Identifier() { return State().identifier; }
void Application::SetIdentifier(std::string identifier) { State().identifier = std::move(identifier); }
std::string Application::Version() { return OSTREL_VERSION; }

RuntimePlatform Application::Platform() { return State().platform; }
void Application::SetPlatform(RuntimePlatform platform) { State().platform = platform; }

int Application::TargetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
bool Application::MultiTouchEnabled() { return State().multiTouch; }
void Application::SetMultiTouchEnabled(bool enabled) { State().multiTouch = enabled; }

int Application::ScreenWidth() { return State().width; }
int Application::ScreenHeight() { return State().height; }
Rect Application::SafeArea() { return State().safeArea; }

void Application::SetScreen(int width, int height) {
    auto& s = State();
    s.width = width;
    s.height = height;
    s.safeArea = Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
}

void Application::SetSafeArea(Rect area) { State().safeArea = area; }

const std::string& Application::DataDirectory() {
    auto& s = State();
    if (s.dataDirectory.empty()) s.dataDirectory = DefaultDataDirectory();
    return s.dataDirectory;
}

void Application::SetDataDirectory(std::string directory) { State().dataDirectory = std::move(directory); }

void Application::OpenURL(const std::string& url) {
    auto& s = State();
    s.lastUrl = url;
    if (s.urlHandler) {
        s.urlHandler(url);
    } else {
        Log::Info("OpenURL: " + url);
    }
}

void Application::SetUrlHandler(UrlHandler handler) { State().urlHandler = std::move(handler); }
const std::string& Application::LastOpenedURL() { return State().lastUrl; }

void Application::Quit() { State().quit = true; }
bool Application::QuitRequested() { return State().quit; }
void Application::ClearQuitRequest() { State().quit = false; }

void Application::ResetForTests() { State() = ApplicationState{}; }

}  // namespace Engine
