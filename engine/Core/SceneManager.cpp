/*
 * Maps scene names to builder functions and turns load and unload requests into work for the
 * current world. A plain load runs at once, or is left for the end of the frame when one is
 * running, while asynchronous requests append to the world's queue and return the operation stored
 * in their entry. A name must be registered before it can be loaded. The registry belongs to the
 * process, not to a world. Requests to unload or activate the persistent scene are refused.
 */
#include "engine/Core/SceneManager.h"

#include <unordered_map>

#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"
#include "engine/Core/Time.h"
#include "engine/Core/World.h"

namespace Engine {

namespace {
std::unordered_map<std::string, SceneManager::Builder>& Registry() {
    // Built on first use, so a registration made during static initialisation in another file
    // finds it ready.
    static std::unordered_map<std::string, SceneManager::Builder> registry;
    return registry;
}

World* RequireWorld(const char* what) {
    World* world = World::Current();
    if (!world) Log::Error(std::string(what) + ": no world");
    return world;
}
}  // namespace

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    // Registering a name again replaces its builder.
    Registry()[name] = std::move(builder);
}
bool SceneManager::IsRegistered(const std::string& name) {
    return Registry().count(name) != 0;
}
void SceneManager::ClearRegistry() {
    Registry().clear();
}

SceneManager::Builder SceneManager::BuilderFor(const std::string& name) {
    // The builder is returned as a copy, so later changes to the registry do not reach it. A name
    // registered with an empty function passes IsRegistered but gets the logging builder here.
    auto it = Registry().find(name);
    if (it == Registry().end() || !it->second) {
        return [name] { Log::Error("Scene '" + name + "' has no builder"); };
    }
    return it->second;
}

void SceneManager::LoadScene(const std::string& name) {
    World* world = RequireWorld("LoadScene");
    if (!world) return;
    if (!IsRegistered(name)) {
        Log::Error("LoadScene: unknown scene '" + name + "'");
        return;
    }
    if (world->InFrame()) {
        // There is one slot for this, so a second LoadScene in the same frame replaces the first.
        world->pendingSingleLoad = name;
    } else {
        world->LoadSingleNow(name);
    }
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    World* world = RequireWorld("LoadSceneAsync");
    if (!world) return nullptr;
    if (!IsRegistered(name)) {
        Log::Error("LoadSceneAsync: unknown scene '" + name + "'");
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    if (mode == LoadSceneMode::Single) {
        // A single background load still replaces everything; it lands with the pending single load.
        for (auto& scene : world->scenes)
            if (scene.get() != world->persistentScene)
                world->sceneOps.push_back({World::PendingSceneOp::Kind::Unload, scene->Name(),
                                           std::make_shared<AsyncOperation>(), Time::FrameCount()});
    }
    // The load goes in behind the unloads. With A and B loaded, a single load of C queues unload
    // A, unload B, load C, and the caller gets only the operation of C.
    world->sceneOps.push_back({World::PendingSceneOp::Kind::Load, name, operation, Time::FrameCount()});
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    World* world = RequireWorld("UnloadSceneAsync");
    if (!world) return nullptr;
    Scene* scene = GetSceneByName(name);
    // The persistent scene can be found by name, so it has to be refused explicitly.
    if (!scene || scene == world->persistentScene || scene->unloading) {
        Log::Error("UnloadSceneAsync: scene '" + name + "' is not loaded");
        return nullptr;
    }
    // Marked at request time, before the queued entry runs, so a repeated call gets null instead
    // of queueing a second unload.
    scene->unloading = true;
    auto operation = std::make_shared<AsyncOperation>();
    world->sceneOps.push_back({World::PendingSceneOp::Kind::Unload, name, operation, Time::FrameCount()});
    return operation;
}

bool SceneManager::SetActiveScene(const std::string& name) {
    World* world = RequireWorld("SetActiveScene");
    if (!world) return false;
    Scene* scene = GetSceneByName(name);
    // New root objects go into the active scene, and in the persistent one they would survive
    // single loads.
    if (!scene || scene == world->persistentScene) {
        Log::Error("SetActiveScene: scene '" + name + "' is not loaded");
        return false;
    }
    world->activeScene = scene;
    return true;
}

Scene* SceneManager::GetActiveScene() {
    World* world = World::Current();
    return world ? world->activeScene : nullptr;
}

// Finds the persistent scene too, unlike LoadedScenes, and skips scenes that are not loaded yet.
// If two loaded scenes share a name, the first in the world's list is returned.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    World* world = World::Current();
    if (!world) return nullptr;
    for (auto& scene : world->scenes)
        if (scene->Name() == name && scene->IsLoaded()) return scene.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> result;
    if (World* world = World::Current())
        for (auto& scene : world->scenes)
            if (scene->IsLoaded() && scene.get() != world->persistentScene) result.push_back(scene.get());
    return result;
}

namespace {
// Session scope means that scenes have to be registered again after a new session starts.
const Engine::ProcessState::Entry sceneRegistryReset{"scene registry", Engine::ProcessState::Scope::Session,
                                                     Engine::ProcessState::EngineRank, &SceneManager::ClearRegistry};
}  // namespace

}  // namespace Engine
