#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/AsyncOperation.h"

namespace Engine {

class Scene;

enum class LoadSceneMode { Single, Additive };

// Scenes by name: each is made by a registered builder function. Works on the current world.
class SceneManager {
public:
    using Builder = std::function<void()>;

    static void RegisterScene(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    static void ClearRegistry();

    // Single load: every loaded scene but the persistent one goes, then the scene is built and active.
    // Inside a frame it takes effect at the end of that frame. An unknown name is logged and changes nothing.
    static void LoadScene(const std::string& name);
    // Builds the scene in a later frame; the operation reports done once its objects are awake.
    // Null (and an error in the log) for an unknown name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Additive);
    // Destroys a loaded scene's objects in a later frame. Null for a scene that is not loaded.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    // New root objects go into the active scene.
    static bool SetActiveScene(const std::string& name);
    static Scene* GetActiveScene();
    static Scene* GetSceneByName(const std::string& name);
    static std::vector<Scene*> LoadedScenes();

    // The registered builder (one that logs an error for an unknown name); for the world.
    static Builder BuilderFor(const std::string& name);
};

}  // namespace Engine
