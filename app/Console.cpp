#include "app/Console.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Screenshot.h"
#include "app/Session.h"
#include "engine/Backends/Headless/HeadlessBackend.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/Time.h"
#include "engine/Core/World.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"
#include "engine/Render/Camera.h"
#include "engine/Render/TextLabel.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "engine/UI/PointerEventSystem.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/HandPointer.h"
#include "game/MergeCamera.h"
#include "game/Tile.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UIDebug.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UILoadingAd.h"
#include "game/UI/UINewPiece.h"
#include "game/UI/UIOfflineEarnings.h"
#include "game/UI/UITextBanner.h"
#include "ostrel/Persistence/EncryptionHelper.h"
#include "sdk/Review/StoreReview.h"
#include "ostrel/Persistence/JsonSerialization.h"

namespace App {

using Json = nlohmann::ordered_json;
using Ostrel::Games::Merge::Game;

namespace {

constexpr float DefaultFrameTime = 1.0f / 60.0f;
constexpr int DragMoveFrames = 10;
constexpr int64_t MaxFramesPerCommand = 10'000'000;
// The clock stays within years 1601..9999, where file times and Unix seconds convert without overflow.
constexpr double MinUnixSeconds = -11'644'473'600.0;
constexpr double MaxUnixSeconds = 253'402'300'799.0;

// A command that cannot be carried out; its message is the answer's error.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Echoes of the input go into JSON strings: keep them short and plain ASCII so the answer stays valid UTF-8.
std::string Quote(std::string_view text) {
    constexpr size_t MaxEcho = 40;
    std::string out = "'";
    for (size_t i = 0; i < text.size() && i < MaxEcho; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out.push_back(c < 0x20 || c >= 0x7F ? '?' : static_cast<char>(c));
    }
    if (text.size() > MaxEcho) out += "...";
    return out + "'";
}

Json Ok() { return Json{{"ok", true}}; }

Json Failure(std::string_view message) { return Json{{"ok", false}, {"error", std::string(message)}}; }

Json ClockInfo() {
    const int64_t now = Engine::Clock::UtcNow();
    Json answer = Ok();
    answer["unix"] = Engine::Clock::ToUnixSeconds(now);
    answer["filetime"] = now;
    return answer;
}

void RequireVirtualClock() {
    if (!Engine::Clock::IsVirtual()) throw CommandError("the clock is not virtual");
}

void CheckClockRange(double unixSeconds) {
    if (unixSeconds < MinUnixSeconds || unixSeconds > MaxUnixSeconds)
        throw CommandError("the clock would leave the years 1601 to 9999");
}

// The top-left screen point of a world position, through the main camera.
Engine::Vector2 ScreenPointOf(Engine::Vector3 world) {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) throw CommandError("there is no camera");
    const Engine::Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, static_cast<float>(Engine::Application::ScreenHeight()) - screen.y};
}

// Which HUD elements are shown, and the box button's fill.
Json HudState(const Ostrel::Games::Merge::UIBoard* hud) {
    if (!hud) return nullptr;
    auto shown = [](const Engine::GameObject* element) { return element && element->ActiveInHierarchy(); };
    return Json{
        {"header", shown(hud->headerObject)},
        {"settings", shown(hud->settingsObject)},
        {"achievements", shown(hud->achievementsObject)},
        {"achievementsCallToAction", shown(hud->achievementsCallToActionObject)},
        {"box", shown(hud->boxObject)},
        {"boxFull", shown(hud->boxFullObject)},
        {"boxFill", hud->boxImage ? Json(hud->boxImage->FillAmount()) : Json(nullptr)},
        {"shopButton", shown(hud->shopButtonObject)},
        {"shopCallToAction", shown(hud->shopCallToActionObject)},
        {"removeButton", shown(hud->removeButtonObject)},
        {"doubleProductionActive", shown(hud->doubleProductionActiveBackground)},
        {"logo", shown(hud->logoObject)},
        {"handPointer", hud->handPointer && hud->handPointer->GetGameObject()->ActiveInHierarchy()},
    };
}

Json OptionalText(const Engine::Text* text) { return text ? Json(text->GetText()) : Json(nullptr); }

bool Shown(const Engine::Component* screen) { return screen && screen->GetGameObject()->ActiveInHierarchy(); }

// For screens this file knows only by declaration: their root is named after the class.
bool ShownByName(const void* screen, const char* name) { return screen && Engine::GameObject::Find(name); }

// The screens over the HUD that are showing, in the order Game declares them.
Json OpenScreens(const Game& game) {
    const std::pair<const char*, bool> screens[] = {
        {"UIOfflineEarnings", Shown(game.uiOfflineEarnings)},
        {"UINewPiece", Shown(game.uiNewPiece)},
        {"UIShop", ShownByName(game.uiShop, "UIShop")},
        {"UIInfoPopup", Shown(game.uiInfoPopup)},
        {"UIRateUsPopup", ShownByName(game.uiRateUsPopup, "UIRateUsPopup")},
        {"UITextBanner", Shown(game.uiTextBanner)},
        {"UISurpriseBox", ShownByName(game.uiSurpriseBox, "UISurpriseBox")},
        {"UIDebug", Shown(game.uiDebug)},
        {"UIAchievements", ShownByName(game.uiAchievements, "UIAchievements")},
        {"UISettings", ShownByName(game.uiSettings, "UISettings")},
        {"UILoadingAd", Shown(game.uiLoadingAd)},
        {"UIDoubleProduction", ShownByName(game.uiDoubleProduction, "UIDoubleProduction")},
    };
    Json open = Json::array();
    for (const auto& [name, shown] : screens)
        if (shown) open.push_back(name);
    return open;
}

}  // namespace

// A command line split at white space; the command is the first word.
class Console::Args {
public:
    explicit Args(std::string_view line) : text(line) {
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && IsSpace(text[i])) ++i;
            if (i == text.size()) break;
            const size_t start = i;
            while (i < text.size() && !IsSpace(text[i])) ++i;
            if (words.empty()) restStart = i;
            words.emplace_back(text.substr(start, i - start));
        }
        while (restStart < text.size() && IsSpace(text[restStart])) ++restStart;
    }

    bool Empty() const { return words.empty(); }
    const std::string& Command() const { return words.front(); }
    // Words after the command.
    size_t Count() const { return words.size() - 1; }
    const std::string& Word(size_t i) const { return words[i + 1]; }
    // Everything after the command word, as typed.
    std::string_view Rest() const { return text.substr(std::min(restStart, text.size())); }

    void Expect(size_t least, size_t most, const char* usage) const {
        if (Count() < least || Count() > most) throw CommandError(std::string("usage: ") + usage);
    }

    int64_t Integer(size_t i, const char* what, int64_t least, int64_t most) const {
        const std::string& w = Word(i);
        int64_t value = 0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        if (ec != std::errc() || end != w.data() + w.size() || value < least || value > most)
            throw CommandError(std::string(what) + ": " + Quote(w) + " is not a whole number from " +
                               std::to_string(least) + " to " + std::to_string(most));
        return value;
    }

    double Number(size_t i, const char* what) const {
        const std::string& w = Word(i);
        double value = 0.0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(value))
            throw CommandError(std::string(what) + ": " + Quote(w) + " is not a finite number");
        return value;
    }

    bool Flag(size_t i, const char* what) const {
        const std::string& w = Word(i);
        if (w == "0") return false;
        if (w == "1") return true;
        throw CommandError(std::string(what) + ": " + Quote(w) + " is neither 0 nor 1");
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

    std::string_view text;
    std::vector<std::string> words;
    size_t restStart = 0;
};

Console::Console(Session& s, std::istream& input, std::ostream& output) : session(s), in(input), out(output) {}

int Console::Run() {
    if (!session.Running()) session.Launch();
    if (!session.RunUntilReady())
        Engine::Log::Warning("console: the game did not start within " + std::to_string(Session::StartFrameCap) +
                             " frames");
    std::string line;
    while (!finished && std::getline(in, line)) {
        // One write per answer, so that a reader never sees half a line.
        out << Ostrel::Utils::WriteJsonText(Execute(line)) + "\n" << std::flush;
        // The game may end itself, as a phone app can.
        if (!finished && Engine::Application::QuitRequested()) {
            Engine::Log::Info("console: the game asked to quit");
            SendQuit();
            finished = true;
        }
    }
    if (!finished) {
        SendQuit();
        finished = true;
    }
    return 0;
}

Json Console::Execute(std::string_view line) {
    if (finished) return Failure("the run has ended");
    try {
        const Args args(line);
        if (args.Empty()) return Failure("empty command");
        return Dispatch(args);
    } catch (const CommandError& e) {
        return Failure(e.what());
    } catch (const std::exception& e) {
        return Failure(std::string("internal error: ") + e.what());
    }
}

Json Console::Dispatch(const Args& args) {
    using Handler = Json (Console::*)(const Args&);
    static const std::pair<const char*, Handler> commands[] = {
        {"step", &Console::Step},         {"run", &Console::RunFor},       {"clock", &Console::ClockCommand},
        {"pointer", &Console::Pointer},   {"tap", &Console::Tap},          {"tile", &Console::TileCommand},
        {"tap-tile", &Console::TapTile},  {"drag", &Console::Drag},        {"focus", &Console::Notice},
        {"pause", &Console::Notice},      {"state", &Console::State},      {"export", &Console::Export},
        {"prefs", &Console::Prefs},       {"import", &Console::Import},    {"relaunch", &Console::Relaunch},
        {"seed", &Console::Seed},         {"quit", &Console::Quit},        {"click", &Console::Widget},
        {"press", &Console::Widget},      {"release", &Console::Widget},   {"text", &Console::TextCommand},
        {"review", &Console::Review},     {"screenshot", &Console::ScreenshotCommand},
    };
    for (const auto& [name, handler] : commands)
        if (args.Command() == name) {
            if (!session.Running()) throw CommandError("the game is not running");
            return (this->*handler)(args);
        }
    throw CommandError("unknown command " + Quote(args.Command()));
}

// ---- frames --------------------------------------------------------------------------------

Json Console::FrameInfo() const {
    Json answer = Ok();
    answer["frame"] = Engine::Time::FrameCount();
    answer["realtime"] = Engine::Time::RealtimeSinceStartup();
    return answer;
}

void Console::Frames(int count, float dt) {
    for (int i = 0; i < count && !Engine::Application::QuitRequested(); ++i) session.Backend().Frame(dt);
}

Json Console::Step(const Args& args) {
    args.Expect(0, 2, "step [N] [DT]");
    const int64_t count = args.Count() > 0 ? args.Integer(0, "N", 0, MaxFramesPerCommand) : 1;
    float dt = DefaultFrameTime;
    if (args.Count() > 1) {
        const double value = args.Number(1, "DT");
        if (value <= 0.0 || value > 3600.0) throw CommandError("DT: a frame lasts more than 0 and at most 3600 seconds");
        dt = static_cast<float>(value);
    }
    Frames(static_cast<int>(count), dt);
    return FrameInfo();
}

Json Console::RunFor(const Args& args) {
    args.Expect(1, 1, "run SECONDS");
    const double seconds = args.Number(0, "SECONDS");
    const double most = static_cast<double>(MaxFramesPerCommand) * DefaultFrameTime;
    if (seconds < 0.0 || seconds > most)
        throw CommandError("SECONDS: from 0 to " + std::to_string(static_cast<int64_t>(most)));
    // Whole frames of 1/60 s; the tolerance keeps 1.0 from becoming 61 frames through rounding.
    const int count = static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
    Frames(count, DefaultFrameTime);
    return FrameInfo();
}

// ---- clock ---------------------------------------------------------------------------------

Json Console::ClockCommand(const Args& args) {
    constexpr const char* usage = "clock | clock set UNIX | clock advance SECONDS";
    if (args.Count() == 0) return ClockInfo();
    args.Expect(2, 2, usage);
    RequireVirtualClock();
    const double value = args.Number(1, args.Word(0) == "set" ? "UNIX" : "SECONDS");
    if (args.Word(0) == "set") {
        CheckClockRange(value);
        Engine::Clock::SetVirtual(Engine::Clock::FromUnixSeconds(value));
    } else if (args.Word(0) == "advance") {
        CheckClockRange(Engine::Clock::ToUnixSeconds(Engine::Clock::UtcNow()) + value);
        Engine::Clock::AdvanceVirtual(value);
    } else {
        throw CommandError(std::string("usage: ") + usage);
    }
    return ClockInfo();
}

// ---- pointer -------------------------------------------------------------------------------

void Console::PointerFrame(float x, float y, bool pressed) {
    Engine::Input::ReportPointerPosition({x, static_cast<float>(Engine::Application::ScreenHeight()) - y});
    Engine::Input::ReportPointerButton(pressed);
    session.Backend().Frame(DefaultFrameTime);
}

Json Console::Pointer(const Args& args) {
    constexpr const char* usage = "pointer down|move|up X Y";
    args.Expect(3, 3, usage);
    const std::string& action = args.Word(0);
    if (action != "down" && action != "move" && action != "up") throw CommandError(std::string("usage: ") + usage);
    const auto x = static_cast<float>(args.Number(1, "X"));
    const auto y = static_cast<float>(args.Number(2, "Y"));
    // A move keeps the button as it is.
    const bool pressed = action == "move" ? Engine::Input::GetMouseButton() : action == "down";
    PointerFrame(x, y, pressed);
    Json answer = FrameInfo();
    const Engine::GameObject* hovered = session.Events().HoveredObject();
    answer["hovered"] = hovered ? Json(hovered->Name()) : Json(nullptr);
    return answer;
}

Json Console::Tap(const Args& args) {
    args.Expect(2, 2, "tap X Y");
    const auto x = static_cast<float>(args.Number(0, "X"));
    const auto y = static_cast<float>(args.Number(1, "Y"));
    PointerFrame(x, y, true);
    PointerFrame(x, y, false);
    return FrameInfo();
}

// ---- tiles ---------------------------------------------------------------------------------

namespace {

Game& RunningGame() {
    Game* game = Game::Instance();
    if (!game || !game->Started() || !game->board) throw CommandError("the game is not running");
    return *game;
}

Ostrel::Games::Merge::Tile& TileAt(const Game& game, int64_t index) {
    const int count = game.board->GetTilesCount();
    Ostrel::Games::Merge::Tile* tile =
        index >= 0 && index < count ? game.board->GetTile(static_cast<int>(index)) : nullptr;
    if (!tile) throw CommandError("no tile " + std::to_string(index) + " (the board has " + std::to_string(count) + ")");
    return *tile;
}

}  // namespace

Json Console::TileCommand(const Args& args) {
    args.Expect(1, 1, "tile I");
    const Game& game = RunningGame();
    const auto& tile = TileAt(game, args.Integer(0, "I", 0, Ostrel::Games::Merge::BoardData::TileCount - 1));
    const Engine::Vector2 point = ScreenPointOf(tile.GetTransform()->Position());
    Json answer = Ok();
    answer["x"] = point.x;
    answer["y"] = point.y;
    answer["shown"] = tile.GetGameObject()->ActiveInHierarchy();
    return answer;
}

Json Console::TapTile(const Args& args) {
    args.Expect(1, 1, "tap-tile I");
    const Game& game = RunningGame();
    const auto& tile = TileAt(game, args.Integer(0, "I", 0, Ostrel::Games::Merge::BoardData::TileCount - 1));
    const Engine::Vector2 point = ScreenPointOf(tile.GetTransform()->Position());
    PointerFrame(point.x, point.y, true);
    PointerFrame(point.x, point.y, false);
    return FrameInfo();
}

Json Console::Drag(const Args& args) {
    args.Expect(2, 2, "drag I J");
    const Game& game = RunningGame();
    constexpr int64_t last = Ostrel::Games::Merge::BoardData::TileCount - 1;
    const auto& from = TileAt(game, args.Integer(0, "I", 0, last));
    const auto& to = TileAt(game, args.Integer(1, "J", 0, last));
    const Engine::Vector2 a = ScreenPointOf(from.GetTransform()->Position());
    const Engine::Vector2 b = ScreenPointOf(to.GetTransform()->Position());
    PointerFrame(a.x, a.y, true);
    // Several small moves, as a finger makes, so that the tiles on the way see the pointer enter and leave.
    for (int i = 1; i <= DragMoveFrames; ++i) {
        const Engine::Vector2 p = Engine::Vector2::Lerp(a, b, static_cast<float>(i) / DragMoveFrames);
        PointerFrame(p.x, p.y, true);
    }
    PointerFrame(b.x, b.y, false);
    return FrameInfo();
}

// ---- widgets -------------------------------------------------------------------------------

namespace {
// An active UI widget by path ("UIBoard/boxButton"), or an error saying why not.
Engine::GameObject* FindWidget(const std::string& path) {
    Engine::GameObject* widget = Engine::GameObject::Find(path);
    if (!widget) throw CommandError("no active object at " + Quote(path));
    if (!widget->GetRectTransform()) throw CommandError(Quote(path) + " is not on the UI canvas");
    return widget;
}

// The widget's centre in screen pixels, origin top-left.
Engine::Vector2 WidgetCentre(Engine::GameObject* widget) {
    Engine::Vector3 corners[4];
    widget->GetRectTransform()->WorldCorners(corners);
    Engine::Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    if (const Engine::Canvas* canvas = widget->GetComponentInParent<Engine::Canvas>()) centre = canvas->CanvasToScreen(centre);
    return {centre.x, static_cast<float>(Engine::Application::ScreenHeight()) - centre.y};
}
}  // namespace

Json Console::Widget(const Args& args) {
    const std::string& command = args.Command();
    args.Expect(1, 1, command == "click" ? "click PATH" : command == "press" ? "press PATH" : "release PATH");
    Engine::GameObject* widget = FindWidget(args.Word(0));
    const Engine::Vector2 p = WidgetCentre(widget);
    // What a finger there would touch, seen before the touch changes anything.
    const Engine::GameObject* hit =
        session.Events().RaycastAt({p.x, static_cast<float>(Engine::Application::ScreenHeight()) - p.y});
    if (command == "click" || command == "press") PointerFrame(p.x, p.y, true);
    if (command == "click" || command == "release") PointerFrame(p.x, p.y, false);
    Json answer = FrameInfo();
    answer["x"] = p.x;
    answer["y"] = p.y;
    answer["hit"] = hit ? Json(hit->Name()) : Json(nullptr);
    return answer;
}

Json Console::TextCommand(const Args& args) {
    args.Expect(1, 1, "text PATH");
    Engine::GameObject* target = Engine::GameObject::Find(args.Word(0));
    if (!target) throw CommandError("no active object at " + Quote(args.Word(0)));
    Json answer = Ok();
    if (const auto* label = target->GetComponent<Engine::Text>()) {
        answer["text"] = label->GetText();
    } else if (const auto* worldLabel = target->GetComponent<Engine::TextLabel>()) {
        answer["text"] = worldLabel->Text();
    } else if (const auto* child = target->GetComponentInChildren<Engine::Text>()) {
        // A button's caption sits on a child.
        answer["text"] = child->GetText();
    } else {
        throw CommandError(Quote(args.Word(0)) + " has no text label");
    }
    return answer;
}

Json Console::ScreenshotCommand(const Args& args) {
    args.Expect(1, 1, "screenshot FILE");
    std::string error;
    if (!TakeScreenshot(std::string(args.Rest()), error)) throw CommandError("screenshot: " + error);
    Json answer = Ok();
    answer["file"] = std::string(args.Rest());
    answer["width"] = Engine::Application::ScreenWidth();
    answer["height"] = Engine::Application::ScreenHeight();
    return answer;
}

Json Console::Review(const Args& args) {
    args.Expect(1, 1, "review ok|fail");
    Sdk::Review::StoreReviewSettings settings = Sdk::Review::StoreReview::Settings();
    if (args.Word(0) == "ok") {
        settings.error = Sdk::Review::ReviewErrorCode::NoError;
    } else if (args.Word(0) == "fail") {
        settings.error = Sdk::Review::ReviewErrorCode::ErrorUnknown;
        settings.failingStep = Sdk::Review::ReviewStep::Request;
    } else {
        throw CommandError("usage: review ok|fail");
    }
    Sdk::Review::StoreReview::Configure(settings);
    Json answer = Ok();
    answer["review"] = args.Word(0);
    return answer;
}

// ---- notices and state ---------------------------------------------------------------------

Json Console::Notice(const Args& args) {
    const bool focus = args.Command() == "focus";
    args.Expect(1, 1, focus ? "focus 0|1" : "pause 0|1");
    const bool value = args.Flag(0, focus ? "focus" : "pause");
    if (focus) {
        session.World().SendApplicationFocus(value);
    } else {
        session.World().SendApplicationPause(value);
    }
    return Ok();
}

Json Console::State(const Args& args) {
    args.Expect(0, 0, "state");
    Game& game = RunningGame();
    const Ostrel::Games::Merge::Board& board = *game.board;
    // The board keeps its contents in its tiles; the record holds them only once saved into it.
    game.board->SaveData();

    Json answer = Ok();
    answer["gameData"] = Json::parse(ToJsonText(game.Data()));

    Json tiles = Json::array();
    for (const int16_t code : game.Data().Board.Tiles) tiles.push_back(code);
    Json shown = Json::array();
    for (int i = 0; i < board.GetTilesCount(); ++i) shown.push_back(board.GetTile(i)->GetGameObject()->ActiveInHierarchy());
    answer["board"] = Json{
        {"tiles", tiles},          {"shown", shown},          {"TilesFull", board.TilesFull()},
        {"CanMerge", board.CanMerge()}, {"CoinsProduction", board.CoinsProduction()}, {"MinX", board.MinX()},
        {"MaxX", board.MaxX()},    {"MinY", board.MinY()},    {"MaxY", board.MaxY()},
    };

    const Engine::Camera* camera = game.camera ? game.camera->Camera() : nullptr;
    if (camera) {
        const Engine::Vector3 p = camera->GetTransform()->Position();
        answer["camera"] = Json{{"size", camera->OrthographicSize()}, {"x", p.x}, {"y", p.y}, {"z", p.z}};
    } else {
        answer["camera"] = nullptr;
    }

    const Ostrel::Games::Merge::UIBoard* hud = game.uiBoard;
    answer["texts"] = Json{
        {"money", OptionalText(hud ? hud->moneyText : nullptr)},
        {"production", OptionalText(hud ? hud->moneyProductionText : nullptr)},
        {"level", OptionalText(hud ? hud->levelText : nullptr)},
        {"progress", OptionalText(hud ? hud->levelProgressText : nullptr)},
    };
    answer["popups"] = OpenScreens(game);
    answer["hud"] = HudState(hud);
    return answer;
}

// ---- the save entry ------------------------------------------------------------------------

Json Console::Export(const Args& args) {
    args.Expect(0, 0, "export");
    const std::string& key = Engine::Application::Identifier();
    Json answer = Ok();
    if (!Engine::PlayerPrefs::HasKey(key)) {
        answer["json"] = nullptr;
        return answer;
    }
    Ostrel::Utils::DecryptStatus status = Ostrel::Utils::DecryptStatus::Ok;
    const std::optional<std::string> text =
        Ostrel::Utils::EncryptionHelper::Decrypt(Engine::PlayerPrefs::GetString(key), status);
    if (!text) throw CommandError("the stored entry cannot be deciphered: " + std::string(Ostrel::Utils::Describe(status)));
    answer["json"] = *text;
    return answer;
}

Json Console::Prefs(const Args& args) {
    args.Expect(0, 0, "prefs");
    const std::string& key = Engine::Application::Identifier();
    Json answer = Ok();
    answer["value"] = Engine::PlayerPrefs::HasKey(key) ? Json(Engine::PlayerPrefs::GetString(key)) : Json(nullptr);
    return answer;
}

Json Console::Import(const Args& args) {
    const std::string_view text = args.Rest();
    if (text.empty()) throw CommandError("usage: import JSON");
    if (const Json parsed = Json::parse(text, nullptr, false); parsed.is_discarded()) {
        throw CommandError("import: the text is not JSON");
    } else if (!parsed.is_object()) {
        throw CommandError("import: the JSON text is not an object");
    }
    Ostrel::Games::Merge::GameData data;
    const Ostrel::Utils::JsonReadResult read = FromJsonText(text, data);
    if (read != Ostrel::Utils::JsonReadResult::Read)
        throw CommandError("import: " + std::string(Ostrel::Utils::Describe(read)));
    Ostrel::Utils::JsonSerialization::SaveJSON(data);
    // The running game goes without its quit notices, so it cannot write over what was just stored.
    return LaunchAndWait();
}

// ---- launches ------------------------------------------------------------------------------

Json Console::LaunchAndWait() {
    session.Launch();
    if (!session.RunUntilReady())
        throw CommandError("the game did not start within " + std::to_string(Session::StartFrameCap) + " frames");
    return FrameInfo();
}

void Console::SendQuit() {
    if (session.Running()) session.World().SendApplicationQuit();
}

Json Console::Relaunch(const Args& args) {
    args.Expect(0, 1, "relaunch [AWAY]");
    const double away = args.Count() > 0 ? args.Number(0, "AWAY") : 0.0;
    if (away != 0.0) {
        RequireVirtualClock();
        CheckClockRange(Engine::Clock::ToUnixSeconds(Engine::Clock::UtcNow()) + away);
    }
    SendQuit();
    if (away != 0.0) Engine::Clock::AdvanceVirtual(away);
    return LaunchAndWait();
}

Json Console::Seed(const Args& args) {
    args.Expect(1, 1, "seed N");
    Engine::Random::InitState(static_cast<uint32_t>(args.Integer(0, "N", 0, std::numeric_limits<uint32_t>::max())));
    return Ok();
}

Json Console::Quit(const Args& args) {
    args.Expect(0, 0, "quit");
    SendQuit();
    finished = true;
    return Ok();
}

}  // namespace App
