#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Core/AsyncOperation.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/MainThreadQueue.h"
#include "engine/Core/Routine.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneManager.h"

namespace Engine {

class EventSystem;

// Owns every scene and game object and runs the frame:
// posted main-thread work -> Start of new components -> pointer events -> Update -> routines
// -> LateUpdate -> due scene loads/unloads -> end-of-frame destruction -> a pending single load.
// One world is current at a time (the runner's, or a test's).
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr, bool ui = false);

    // Runs one frame of dt seconds (before the time scale).
    void Step(float dt);
    bool InFrame() const { return inFrame; }

    // Creation batches: components added inside one are woken together when the outermost batch ends,
    // so that a builder can set every field before any Awake runs.
    void BeginBatch();
    void EndBatch();

    // Work handed to the main thread (SDK answers, downloads); runs at the start of the next frame.
    void Post(std::function<void()> work);
    // The same for other threads: they keep this queue (weakly) and post into it.
    std::weak_ptr<MainThreadQueue> ThreadQueue() const { return threadQueue; }

    // Application notices, delivered to every active and enabled component.
    void SendApplicationFocus(bool hasFocus);
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    // Calls fn for every active and enabled component, in creation order.
    void ForEachActiveComponent(const std::function<void(Component*)>& fn);

    Scene* PersistentScene() const { return persistentScene; }
    Scene* ActiveScene() const { return activeScene; }
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes; }
    size_t ObjectCount() const { return objects.size(); }
    // The objects of that name, alive or on their way out, in no particular order (GameObject::Find starts from
    // them instead of walking the scenes).
    const std::vector<GameObject*>* Named(std::string_view name) const;

    void SetEventSystem(EventSystem* system) { eventSystem = system; }
    EventSystem* GetEventSystem() const { return eventSystem; }

    // Frame hooks run after LateUpdate (the renderer's layout pass, for example).
    void AddLateFrameHook(std::function<void()> hook) { lateFrameHooks.push_back(std::move(hook)); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;

    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner;
        uint64_t id;
        bool running = false;
        bool stopped = false;
    };

    struct PendingSceneOp {
        enum class Kind { Load, Unload } kind;
        std::string name;
        std::shared_ptr<AsyncOperation> operation;
        int64_t requestedInFrame;
    };

    // Lifecycle.
    void Attach(GameObject* go, std::unique_ptr<Component> component);
    void Wake(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void RefreshActive(GameObject* go, bool parentActive);
    void MarkDestroy(GameObject* go);
    void MarkDestroy(Component* c);
    void DestroyNow(GameObject* go);
    // Marks a component gone, to be dropped at the end of the frame.
    void Bury(Component* c);
    void FlushDestroyed();

    // Routines.
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(Component* owner, RoutineId id);
    void StopRoutinesOf(Component* owner);
    void ResumeRoutines();
    bool WaitOver(const RoutineWait& wait) const;

    // Scenes.
    Scene* NewScene(const std::string& name);
    void BuildScene(Scene* scene, const std::function<void()>& builder);
    void DestroyScene(Scene* scene);
    void LoadSingleNow(const std::string& name);
    void RunSceneOps();
    void RemoveRoot(GameObject* go);
    void AddRoot(Scene* scene, GameObject* go, int index = -1);

    // Names.
    void AddName(GameObject* go);
    void RemoveName(GameObject* go);
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    static World* current;

    std::vector<std::unique_ptr<GameObject>> objects;  // creation order
    std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> named;
    std::vector<Component*> updaters;  // components with an Update, creation order
    std::vector<Component*> lateUpdaters;
    std::vector<Component*> startQueue;
    std::vector<Component*> startQueueScratch;
    std::vector<Component*> batchQueue;
    int batchDepth = 0;
    std::vector<RoutineEntry> routines;
    uint64_t nextRoutineId = 1;
    uint64_t nextCreationIndex = 1;
    std::vector<GameObject*> destroyQueue;
    std::vector<Component*> componentDestroyQueue;
    bool anyDead = false;

    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* persistentScene = nullptr;
    Scene* activeScene = nullptr;
    Scene* buildingScene = nullptr;
    int nextSceneHandle = 1;
    std::vector<PendingSceneOp> sceneOps;
    std::string pendingSingleLoad;

    std::vector<std::function<void()>> posted;
    std::vector<std::function<void()>> postedScratch;
    std::shared_ptr<MainThreadQueue> threadQueue = std::make_shared<MainThreadQueue>();
    std::vector<std::function<void()>> lateFrameHooks;
    EventSystem* eventSystem = nullptr;
    bool inFrame = false;
};

// Runs a builder inside a creation batch of the current world and returns what it made.
template <class F>
auto Build(F&& builder) {
    World* world = World::Current();
    world->BeginBatch();
    auto result = builder();
    world->EndBatch();
    return result;
}

}  // namespace Engine
