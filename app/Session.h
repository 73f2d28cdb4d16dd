#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Engine {
class HeadlessBackend;
class PointerEventSystem;
class World;
}  // namespace Engine

namespace App {

// One headless run of the game as a process would see it: a world, its event system and the backend that
// steps it. Launching again throws the world away and starts a fresh one, with the process-wide state a new
// process would start with; the application settings, the preferences store and the virtual clock stay.
class Session {
public:
    // What a launch opens and how to tell that the game is up.
    struct Setup {
        std::function<void()> registerScenes;
        std::string firstScene;
        std::function<bool()> gameReady;
    };

    // The game's own content: the loading scene first; up once the main scene's Game has started and the
    // loading scene has gone, when a player could first touch the board.
    static Setup GameSetup();
    // A developer's test scene instead (--scene), up once that scene is the active one and has run a frame;
    // an empty name is the game.
    static Setup SceneSetup(const std::string& scene);

    // The most frames a launch may take to bring the game up.
    static constexpr int StartFrameCap = 600;

    explicit Session(Setup setup = GameSetup());
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Drops any running world (no quit notices) and opens the first scene in a fresh one.
    void Launch();
    // Drops the running world; its objects get their disable and destroy notices only.
    void Close();
    bool Running() const { return world != nullptr; }

    // Steps frames until the game is up; false when it was not within maxFrames.
    bool RunUntilReady(int maxFrames = StartFrameCap);
    bool GameReady() const;

    // The running world's parts; only while Running().
    Engine::World& World() { return *world; }
    Engine::PointerEventSystem& Events() { return *events; }
    Engine::HeadlessBackend& Backend() { return *backend; }

private:
    Setup setup;
    // Declared in construction order; torn down in reverse.
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::PointerEventSystem> events;
    std::unique_ptr<Engine::HeadlessBackend> backend;
};

}  // namespace App
