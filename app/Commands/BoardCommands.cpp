/*
 * Turns console words into finger and key input for the running game. Tile indices are looked up
 * on the board and projected through the main camera to a screen point, which is then fed to the
 * console as pointer frames, so a tile is touched by the same route as a raw coordinate. Arguments
 * and tiles are checked before the first frame runs, so a refused command leaves the button as it
 * was. Button state outlasts a command: a press made with pointer stays down until something
 * releases it.
 */
#include <cctype>
#include <string_view>
#include <utility>

#include "app/Commands/ConsoleCommand.h"
#include "app/Console.h"
#include "app/Session.h"
#include "engine/Core/Application.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Input.h"
#include "engine/Render/Camera.h"
#include "engine/UI/PointerEventSystem.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/Tile.h"

// pointer, tap, tile, tap-tile, drag, key: the finger on the screen and on the board's tiles, and the keys.
namespace App {

namespace {

using Ostrel::Games::Merge::Game;

// A drag takes this many moves plus a press and a release, 12 pointer frames in all.
constexpr int DragMoveFrames = 10;
// Highest index the argument parser lets through; TileAt checks again against the tiles the board
// really has.
constexpr int64_t LastTile = Ostrel::Games::Merge::BoardData::TileCount - 1;

// The top-left screen point of a world position, through the main camera.
Engine::Vector2 ScreenPointOf(Engine::Vector3 world) {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) throw CommandError("there is no camera");
    // The camera's y grows upward while pointer coordinates grow downward, hence the subtraction:
    // on a screen 1000 high, a y of 200 becomes 800.
    const Engine::Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, static_cast<float>(Engine::Application::ScreenHeight()) - screen.y};
}

// The range is checked in 64 bits before the cast to int, and a null tile gives the same error as
// an index out of range. The board keeps ownership of the tile.
Ostrel::Games::Merge::Tile& TileAt(const Game& game, int64_t index) {
    const int count = game.board->GetTilesCount();
    Ostrel::Games::Merge::Tile* tile =
        index >= 0 && index < count ? game.board->GetTile(static_cast<int>(index)) : nullptr;
    if (!tile)
        throw CommandError("no tile " + std::to_string(index) + " (the board has " + std::to_string(count) + ")");
    return *tile;
}

Engine::Vector2 TileCentre(const ConsoleArgs& args, size_t word, const char* what) {
    const auto& tile = TileAt(RunningGame(), args.Integer(word, what, 0, LastTile));
    return ScreenPointOf(tile.GetTransform()->Position());
}

Json Pointer(Console& console, const ConsoleArgs& args) {
    constexpr const char* usage = "pointer down|move|up X Y";
    args.Expect(3, 3, usage);
    const std::string& action = args.Word(0);
    if (action != "down" && action != "move" && action != "up") throw CommandError(std::string("usage: ") + usage);
    const auto x = static_cast<float>(args.Number(1, "X"));
    const auto y = static_cast<float>(args.Number(2, "Y"));
    // A move keeps the button as it is.
    const bool pressed = action == "move" ? Engine::Input::GetMouseButton() : action == "down";
    console.PointerFrame(x, y, pressed);
    Json answer = console.FrameInfo();
    // Read after the pointer frame, so it tells what lies under the new position; null when
    // nothing does.
    const Engine::GameObject* hovered = console.GetSession().Events().HoveredObject();
    answer["hovered"] = hovered ? Json(hovered->Name()) : Json(nullptr);
    return answer;
}

// Press and release go in separate pointer frames, so that the button is seen down before it is
// seen up.
Json Tap(Console& console, const ConsoleArgs& args) {
    args.Expect(2, 2, "tap X Y");
    const auto x = static_cast<float>(args.Number(0, "X"));
    const auto y = static_cast<float>(args.Number(1, "Y"));
    console.PointerFrame(x, y, true);
    console.PointerFrame(x, y, false);
    return console.FrameInfo();
}

// Runs no frame. A tile that is not active still gets a position, so check shown before tapping
// it.
Json TileCommand(Console&, const ConsoleArgs& args) {
    args.Expect(1, 1, "tile I");
    const auto& tile = TileAt(RunningGame(), args.Integer(0, "I", 0, LastTile));
    const Engine::Vector2 point = ScreenPointOf(tile.GetTransform()->Position());
    Json answer = Ok();
    answer["x"] = point.x;
    answer["y"] = point.y;
    answer["shown"] = tile.GetGameObject()->ActiveInHierarchy();
    return answer;
}

Json TapTile(Console& console, const ConsoleArgs& args) {
    args.Expect(1, 1, "tap-tile I");
    // Worked out once, so the release lands where the press did even if the tile moves in between.
    const Engine::Vector2 point = TileCentre(args, 0, "I");
    console.PointerFrame(point.x, point.y, true);
    console.PointerFrame(point.x, point.y, false);
    return console.FrameInfo();
}

Json Drag(Console& console, const ConsoleArgs& args) {
    args.Expect(2, 2, "drag I J");
    // Both ends are resolved before the press; a bad J therefore throws without leaving the button
    // held.
    const Engine::Vector2 a = TileCentre(args, 0, "I");
    const Engine::Vector2 b = TileCentre(args, 1, "J");
    console.PointerFrame(a.x, a.y, true);
    // Several small moves, as a finger makes, so that the tiles on the way see the pointer enter and leave.
    for (int i = 1; i <= DragMoveFrames; ++i) {
        // With 10 moves, i = 5 is the midpoint and i = 10 is b itself, so the release below
        // happens without a further jump.
        const Engine::Vector2 p = Engine::Vector2::Lerp(a, b, static_cast<float>(i) / DragMoveFrames);
        console.PointerFrame(p.x, p.y, true);
    }
    console.PointerFrame(b.x, b.y, false);
    return console.FrameInfo();
}

// A key pressed and released within the next frame, as a keyboard (or the phone's back key) reports it.
Json Key(Console& console, const ConsoleArgs& args) {
    args.Expect(1, 1, "key escape|back|m|f3|left|right|up|down|space|enter|tab|shift-tab");
    static constexpr std::pair<std::string_view, Engine::KeyCode> keys[] = {
        {"escape", Engine::KeyCode::Escape}, {"back", Engine::KeyCode::Escape}, {"m", Engine::KeyCode::M},
        {"f3", Engine::KeyCode::F3},         {"left", Engine::KeyCode::Left},   {"right", Engine::KeyCode::Right},
        {"up", Engine::KeyCode::Up},         {"down", Engine::KeyCode::Down},   {"space", Engine::KeyCode::Space},
        {"enter", Engine::KeyCode::Enter},   {"tab", Engine::KeyCode::Tab},     {"shift-tab", Engine::KeyCode::BackTab},
    };
    std::string name = args.Word(0);
    // Makes the names case-insensitive. The cast to unsigned char is needed because tolower is
    // undefined for negative values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [keyName, code] : keys) {
        if (name != keyName) continue;
        // Reported before the frame is run, so that this very frame sees the key.
        Engine::Input::ReportKeyDown(code);
        console.Frames(1, DefaultFrameTime);
        return Ok();
    }
    throw CommandError("no key " + Quote(args.Word(0)) +
                       " (escape, back, m, f3, left, right, up, down, space, enter, tab, shift-tab)");
}

constexpr ConsoleCommand commands[] = {
    {"pointer", Pointer}, {"tap", Tap}, {"tile", TileCommand}, {"tap-tile", TapTile}, {"drag", Drag}, {"key", Key},
};

}  // namespace

// The span points at a constant array with static storage, so it stays valid for the whole run.
std::span<const ConsoleCommand> BoardCommands() {
    return commands;
}

}  // namespace App
