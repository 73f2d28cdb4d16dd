/*
 * Holds one scene's name, handle, load state and roots; outsiders read them, and the befriended
 * classes change them.
 */
#pragma once

#include <string>
#include <vector>

namespace Engine {

class GameObject;

// A loaded scene: its name and its root objects in order.
class Scene {
public:
    Scene(std::string sceneName, int sceneHandle) : name(std::move(sceneName)), handle(sceneHandle) {}

    const std::string& Name() const { return name; }
    int Handle() const { return handle; }
    bool IsLoaded() const { return loaded; }
    const std::vector<GameObject*>& RootObjects() const { return roots; }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;

    std::string name;
    int handle;
    bool loaded = false;
    // Set when an unload is queued, while loaded may still be true, so a second request is
    // refused.
    bool unloading = false;
    // Plain pointers: destroying the Scene destroys no objects.
    std::vector<GameObject*> roots;
};

}  // namespace Engine
