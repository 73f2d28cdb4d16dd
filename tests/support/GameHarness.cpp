/*
 * Boots the merge game without a display for one test, drives it with pointer input and reads its
 * state back. SetUp points the process-wide engine state at a folder, clock and seed of the test's
 * own before any world exists. A test may then store a save, and launching builds the world, its
 * event system and its backend and steps frames until the game accepts touches. Input calls report
 * a pointer state and run a frame on it. The accessors go through the running game's static
 * instance, so they need a launch first. Quitting keeps the data folder, so the next launch finds
 * what was saved.
 */
#include "tests/support/GameHarness.h"
#include "tests/support/FullBoard.h"
#include "tests/support/ScratchDir.h"

#include "content/ContentRegistry.h"
#include "engine/Core/Application.h"
#include "engine/Core/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"
#include "engine/Core/Random.h"
#include "engine/Core/SceneManager.h"
#include "engine/Core/Time.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"
#include "engine/Render/Camera.h"
#include "game/Board.h"
#include "game/Game.h"
#include "game/MergeCamera.h"
#include "game/Tile.h"
#include "ostrel/Persistence/JsonSerialization.h"

namespace TestSupport {

namespace Merge = Ostrel::Games::Merge;

void GameTest::SetUp() {
    dataDir = TestSupport::ScratchDir("ostrel-game-test");
    Engine::ProcessState::FreshProcess();
    Engine::Application::SetDataDirectory(dataDir.string());
    Engine::PlayerPrefs::Reload();
    // 2026-06-15 12:00 UTC: a fixed, ordinary moment.
    Engine::Clock::UseVirtualClock(Engine::Clock::FromUnixSeconds(1781524800.0));
    Engine::Random::InitState(1234);
    Engine::Log::SetMuted(true);
    // As the desktop game runs: the Android ads provider over a sandbox network at its defaults.
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
}

void GameTest::TearDown() {
    // The backend and the event system were built on a reference to the world, so they go before
    // it. After Quit all three are null already and the resets do nothing.
    backend.reset();
    events.reset();
    world.reset();
    Engine::ProcessState::FreshProcess();
    Engine::Log::SetMuted(false);
    // The error code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}

void GameTest::StoreState(const Merge::GameData& data) {
    Ostrel::Utils::JsonSerialization::SaveJSON(data);
}

void GameTest::Launch() {
    Boot(false);
}

void GameTest::LaunchHoldingClock() {
    Boot(true);
}

void GameTest::Boot(bool holdClock) {
    // A new process: the ad facade takes the new game as its callback object, time and input start afresh.
    Engine::ProcessState::NewSession();
    world = std::make_unique<Engine::World>();
    events = std::make_unique<Engine::PointerEventSystem>(*world);
    backend = std::make_unique<Engine::HeadlessBackend>(*world);
    Content::RegisterScenes();
    Engine::SceneManager::LoadScene(Content::FirstScene());
    // The backend's frame is the clock's advance plus the world's step; holding the clock skips the first.
    const auto frame = [&] {
        if (holdClock) {
            world->Step(backend->FrameTime());
        } else {
            backend->Frame();
        }
    };
    // Both loops share this one budget of 600 frames: if the game starts at count 100, the cover
    // has 500 left to go away.
    int frames = 0;
    for (; frames < 600; ++frames) {
        frame();
        if (Merge::Game::Instance() && Merge::Game::Instance()->Started()) break;
    }
    ASSERT_LT(frames, 600) << "the main scene never ran its first frame";
    if (atFirstFrame) atFirstFrame();
    // The loading cover takes every touch until it has faded and gone.
    for (; frames < 600 && Engine::SceneManager::GetSceneByName(Content::FirstScene()); ++frames) frame();
    ASSERT_LT(frames, 600) << "the loading scene never went away";
}

void GameTest::Quit() {
    // Sent while the world and backend still stand, since the game saves on this notice.
    world->SendApplicationQuit();
    backend.reset();
    events.reset();
    world.reset();
    Engine::ProcessState::NewSession();
}

void GameTest::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) backend->Frame(dt);
}

void GameTest::Run(float seconds) {
    // The small slack absorbs rounding in the summed frame times: half a second is 30 frames, and
    // a sum a hair short of it must not cost a 31st. Frames are whole, so 0.01 s still runs one.
    const double end = Engine::Time::GameTime() + seconds - 1e-6;
    while (Engine::Time::GameTime() < end) backend->Frame();
}

void GameTest::PointerDown(Engine::Vector2 p) {
    // Position and button are both reported before the frame runs, so the press lands at p and not
    // where the pointer was last.
    Engine::Input::ReportPointerPosition(p);
    Engine::Input::ReportPointerButton(true);
    Step();
}

void GameTest::PointerMove(Engine::Vector2 p) {
    Engine::Input::ReportPointerPosition(p);
    Step();
}

void GameTest::PointerUp(Engine::Vector2 p) {
    Engine::Input::ReportPointerPosition(p);
    Engine::Input::ReportPointerButton(false);
    Step();
}

void GameTest::Tap(Engine::Vector2 p) {
    PointerDown(p);
    PointerUp(p);
}

// Gives the tile's place at the moment of the call, so take it again if the camera or the tile has
// moved.
Engine::Vector2 GameTest::TileScreen(int index) const {
    Merge::Tile* tile = TheBoard().GetTile(index);
    const Engine::Vector3 s =
        Merge::MergeCamera::Instance()->Camera()->WorldToScreenPoint(tile->GetTransform()->Position());
    return {s.x, s.y};
}

void GameTest::Drag(int from, int to) {
    DragTo(from, TileScreen(to));
}

void GameTest::DragTo(int from, Engine::Vector2 b) {
    const Engine::Vector2 a = TileScreen(from);
    PointerDown(a);
    // Eight equal moves of one frame each: from x 100 to 180 the pointer passes 110, 120 and so on
    // to 180. With press and release the drag takes ten frames.
    for (int i = 1; i <= 8; ++i) PointerMove(a + (b - a) * (static_cast<float>(i) / 8.0f));
    PointerUp(b);
}

Merge::Game& GameTest::TheGame() const {
    return *Merge::Game::Instance();
}
Merge::Board& GameTest::TheBoard() const {
    return *Merge::Game::Board();
}
Merge::GameData& GameTest::Data() const {
    return Merge::Game::Instance()->Data();
}

std::array<int16_t, 40> GameTest::Tiles() const {
    // Writes the live board into the game data first; without it the array would show the codes of
    // the last save.
    TheBoard().SaveData();
    return Data().Board.Tiles;
}

int GameTest::BoxesOnBoard() const {
    int boxes = 0;
    for (int i = 0; i < TheBoard().GetTilesCount(); ++i) boxes += TheBoard().GetTile(i)->Box() ? 1 : 0;
    return boxes;
}

Merge::GameData GameTest::DoneState() {
    return DoneRecord();
}

// Each index must lie within the 40 tiles, as the access is unchecked; for a repeated index the
// last code wins. {{3, 5}} at level 2 puts a level 5 piece on tile 3, but leaves the highest
// discovered piece as a new game has it.
Merge::GameData GameTest::DoneState(std::initializer_list<std::pair<int, int16_t>> tiles, int level) {
    Merge::GameData data = DoneState();
    data.Progress.Level = level;
    for (const auto& [index, code] : tiles) data.Board.Tiles[static_cast<size_t>(index)] = code;
    return data;
}

}  // namespace TestSupport
