#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/Backends/Headless/HeadlessBackend.h"
#include "engine/Core/World.h"
#include "engine/UI/PointerEventSystem.h"
#include "game/GameData.h"

namespace Ostrel::Games::Merge {
class Game;
class Board;
}  // namespace Ostrel::Games::Merge

namespace TestSupport {

// Boots the game headless as the player does (loading scene, then the main scene) in a fresh data
// directory, with the virtual clock and a fixed seed.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores the state as the save entry (before Launch).
    void StoreState(const Ostrel::Games::Merge::GameData& data);
    // Starts (or, after Quit, restarts) the game and runs frames until the main scene's first frame is done
    // and the loading scene has faded away.
    void Launch();
    // Launch with the wall clock standing still while booting, so that the game sees exactly the absence
    // a test set up (the loading frames would otherwise add to it).
    void LaunchHoldingClock();
    // Quit notices (which save), then the whole world goes, as when the process ends.
    void Quit();
    void Step(int frames = 1, float dt = 1.0f / 60.0f);
    // Runs frames of 1/60 s until that much game time has passed.
    void Run(float seconds);

    // Pointer in screen pixels, origin lower-left.
    void PointerDown(Engine::Vector2 p);
    void PointerMove(Engine::Vector2 p);
    void PointerUp(Engine::Vector2 p);
    Engine::Vector2 TileScreen(int index) const;
    // Press on tile i, move to tile j over a few frames, release.
    void Drag(int from, int to);
    // Press on tile i, move to a screen point over a few frames, release there.
    void DragTo(int from, Engine::Vector2 to);
    void Tap(Engine::Vector2 p);

    Ostrel::Games::Merge::Game& TheGame() const;
    Ostrel::Games::Merge::Board& TheBoard() const;
    Ostrel::Games::Merge::GameData& Data() const;
    // The live tile codes as a save would write them.
    std::array<int16_t, 40> Tiles() const;
    // How many tiles hold a box.
    int BoxesOnBoard() const;

    // A state past the tutorial with the given tiles (others empty).
    static Ostrel::Games::Merge::GameData DoneState();
    // The same at that player level, with tile codes given as (tile index, code).
    static Ostrel::Games::Merge::GameData DoneState(std::initializer_list<std::pair<int, int16_t>> tiles,
                                                    int level = 1);

    std::filesystem::path dataDir;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::PointerEventSystem> events;
    std::unique_ptr<Engine::HeadlessBackend> backend;
    // When set, Launch calls it right after the game's first frame, before the loading cover has gone.
    std::function<void()> atFirstFrame;

private:
    void Boot(bool holdClock);
};

}  // namespace TestSupport
