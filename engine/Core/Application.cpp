/*
 * Keeps the facts the whole process shares about the running application in one state object,
 * reached through static accessors. Backends and the runner write the platform, screen,
 * directories and page details, and other code reads them back. Links and vibrations go the
 * opposite way: a call is recorded here first, then passed to the installed handler if there is
 * one. Quit and restart are flags, set by one side and polled by the other. The entries at the end
 * tie the resets to ProcessState. Nothing here takes a lock.
 */
#include "engine/Core/Application.h"

#include <cctype>
#include <cstdlib>
#include <utility>

#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"

namespace Engine {

namespace {
struct ApplicationState {
    std::string identifier = OSTREL_APP_IDENTIFIER;
    RuntimePlatform platform = RuntimePlatform::Other;
    int targetFrameRate = -1;
    bool multiTouch = true;
    int width = 1080;
    int height = 1920;
    // Matches the default width and height, so the safe area is the whole screen until a backend
    // sets something else.
    Rect safeArea{0.0f, 0.0f, 1080.0f, 1920.0f};
    float changeSaveDelay = -1.0f;
    std::string dataDirectory;
    Application::UrlHandler urlHandler;
    std::string lastUrl;
    std::vector<std::string> openedUrls;
    bool quit = false;
    bool storeLinks = true;
    bool reducedMotion = false;
    Application::VibrationHandler vibrationHandler;
    int vibrations = 0;
    std::string pageAddress;
    std::string launchFragment;
    bool restart = false;
};

ApplicationState& State() {
    // Built on the first call, so another file's static initialiser can use the accessors before
    // this file's own globals exist. The accessors that return references point into this object,
    // so a later setter changes what such a reference shows.
    static ApplicationState state;
    return state;
}

// Longer links are no links a player is sent to.
constexpr size_t maxUrlLength = 2048;

// A refused link as a log line can show it: short, control characters replaced.
std::string Printable(std::string_view text) {
    std::string out;
    // Counts bytes, so a refused link gives at most 203 of them with the dots. Bytes from 0x80 up
    // pass unchanged, which keeps UTF-8 text legible.
    for (size_t i = 0; i < text.size() && i < 200; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
    }
    if (text.size() > 200) out += "...";
    return out;
}

// XDG base directories: $XDG_DATA_HOME, else ~/.local/share, else the working directory.
std::string DefaultDataDirectory() {
    // A variable that is set but empty counts as unset. With only HOME=/home/player the folder
    // lies under /home/player/.local/share.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/ostrel-merge";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ostrel-merge";
    return "ostrel-merge-data";
}
}  // namespace

const std::string& Application::Identifier() {
    return State().identifier;
}
void Application::SetIdentifier(std::string identifier) {
    State().identifier = std::move(identifier);
}
std::string Application::Version() {
    return OSTREL_VERSION;
}

RuntimePlatform Application::Platform() {
    return State().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    State().platform = platform;
}

int Application::TargetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}
bool Application::MultiTouchEnabled() {
    return State().multiTouch;
}
void Application::SetMultiTouchEnabled(bool enabled) {
    State().multiTouch = enabled;
}

float Application::ChangeSaveDelay() {
    return State().changeSaveDelay;
}
void Application::SetChangeSaveDelay(float seconds) {
    State().changeSaveDelay = seconds;
}

int Application::ScreenWidth() {
    return State().width;
}
int Application::ScreenHeight() {
    return State().height;
}
Rect Application::SafeArea() {
    return State().safeArea;
}

void Application::SetScreen(int width, int height) {
    auto& s = State();
    s.width = width;
    s.height = height;
    // Whatever inset was set before is dropped, so a backend has to call SetSafeArea after
    // SetScreen, not before it.
    s.safeArea = Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
}

void Application::SetSafeArea(Rect area) {
    State().safeArea = area;
}

const std::string& Application::DataDirectory() {
    auto& s = State();
    // An empty directory means none is chosen yet: the environment is read on the first request
    // and the answer kept. SetDataDirectory before that request means the environment is not
    // consulted at all, and setting an empty string brings the default back.
    if (s.dataDirectory.empty()) s.dataDirectory = DefaultDataDirectory();
    return s.dataDirectory;
}

void Application::SetDataDirectory(std::string directory) {
    State().dataDirectory = std::move(directory);
}

bool Application::IsOpenableURL(std::string_view url) {
    // The scheme, compared without regard to case as links allow.
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme;
    for (const char c : url.substr(0, colon))
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // A list of what is allowed, so "file:" or "javascript:" links fail without being named, while
    // "HTTPS:" passes because the scheme was lowered first.
    if (scheme != "http" && scheme != "https" && scheme != "market") return false;
    // Each needs an authority ("//host", "//details?id=..."); a bare "http:" opens nothing useful.
    const std::string_view rest = url.substr(colon + 1);
    if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/') return false;
    // The desktop's opener takes the link as one argument: no white space, no control characters.
    for (const char c : url) {
        // Without the cast, a byte from 0x80 up could be negative where char is signed and would
        // be refused as a control character.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return url.size() <= maxUrlLength;
}

void Application::OpenURL(const std::string& url) {
    auto& s = State();
    // A refused link returns before anything is stored, so LastOpenedURL and OpenedURLs hold
    // accepted links only.
    if (!IsOpenableURL(url)) {
        Log::Warning("OpenURL: refused a link that is not http, https or market: " + Printable(url));
        return;
    }
    s.lastUrl = url;
    // A record, not a history: a long automation run opens links without end.
    if (s.openedUrls.size() >= RecordedURLs) s.openedUrls.erase(s.openedUrls.begin());
    // Stored before the handler runs, so a handler that asks for the last link already sees this
    // one. The 257th link pushes out the first.
    s.openedUrls.push_back(url);
    Log::Info("OpenURL: " + url);
    if (s.urlHandler) s.urlHandler(url);
}

const std::vector<std::string>& Application::OpenedURLs() {
    return State().openedUrls;
}

void Application::SetUrlHandler(UrlHandler handler) {
    State().urlHandler = std::move(handler);
}
const std::string& Application::LastOpenedURL() {
    return State().lastUrl;
}

bool Application::OpensStoreLinks() {
    return State().storeLinks;
}
void Application::SetOpensStoreLinks(bool opens) {
    State().storeLinks = opens;
}

bool Application::PrefersReducedMotion() {
    return State().reducedMotion;
}
void Application::SetPrefersReducedMotion(bool prefers) {
    State().reducedMotion = prefers;
}

void Application::Vibrate(int milliseconds) {
    ApplicationState& s = State();
    // Counted before the handler is looked up, so the count grows even where nothing can buzz.
    ++s.vibrations;
    if (s.vibrationHandler) s.vibrationHandler(milliseconds);
}
void Application::SetVibrationHandler(VibrationHandler handler) {
    State().vibrationHandler = std::move(handler);
}
bool Application::CanVibrate() {
    // Tells whether a handler is installed; installing an empty one turns the answer back to
    // false.
    return static_cast<bool>(State().vibrationHandler);
}
int Application::Vibrations() {
    return State().vibrations;
}
void Application::ClearVibrations() {
    State().vibrations = 0;
}

void Application::Quit() {
    State().quit = true;
}
bool Application::QuitRequested() {
    // Reading leaves the flag set, unlike TakeRestartRequest: it stays true until ClearQuitRequest
    // or a full reset.
    return State().quit;
}
void Application::ClearQuitRequest() {
    State().quit = false;
}

const std::string& Application::PageAddress() {
    return State().pageAddress;
}
void Application::SetPageAddress(std::string address) {
    State().pageAddress = std::move(address);
}
std::string Application::TakeLaunchFragment() {
    // Hands the text over and leaves an empty string, so a second call gets nothing unless a new
    // fragment is set.
    return std::exchange(State().launchFragment, std::string());
}
void Application::SetLaunchFragment(std::string fragment) {
    State().launchFragment = std::move(fragment);
}

void Application::RequestRestart() {
    State().restart = true;
}
bool Application::TakeRestartRequest() {
    // Reads and clears in one step; several requests made before it is taken therefore count as
    // one.
    return std::exchange(State().restart, false);
}

void Application::ResetForTests() {
    // Replaces the contents, not the object, so references handed out earlier stay valid but show
    // the defaults. The handlers go too, and have to be installed again afterwards.
    State() = ApplicationState{};
}

namespace {
const Engine::ProcessState::Entry quitRequestReset{"quit request", Engine::ProcessState::Scope::Session,
                                                   Engine::ProcessState::EngineRank, &Application::ClearQuitRequest};
const Engine::ProcessState::Entry vibrationsReset{"vibration count", Engine::ProcessState::Scope::Session,
                                                  Engine::ProcessState::EngineRank, &Application::ClearVibrations};
// The full reset also covers the quit flag and the vibration count, which the two Session entries
// above clear on their own without touching the rest.
const Engine::ProcessState::Entry applicationReset{"application", Engine::ProcessState::Scope::Machine,
                                                   Engine::ProcessState::EngineRank, &Application::ResetForTests};
}  // namespace

}  // namespace Engine
