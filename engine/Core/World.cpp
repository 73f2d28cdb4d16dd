/*
 * Owns the game objects, their components, the coroutines and the scenes, and drives them frame by
 * frame. Lifecycle code turns activation into Awake, OnEnable, OnDisable and OnDestroy calls, and
 * Step runs posted work, Start, updates, routines and late updates in a fixed order. Destruction
 * has two stages: notices go out and objects are unlinked first, while the memory is freed later
 * by FlushDestroyed, so raw pointers in lists and running loops stay usable in between. Callbacks
 * may create, destroy or toggle things, which is why loops here copy, swap or index their lists.
 */
#include "engine/Core/World.h"

#include <algorithm>

#include "engine/Core/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/UI/EventSystem.h"

namespace Engine {

World* World::current = nullptr;

namespace {
// The worlds alive, oldest first; the newest one is current again once the current one goes, whatever order
// they are destroyed in.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> live;
    return live;
}
}  // namespace

World::World() {
    LiveWorlds().push_back(this);
    current = this;
    persistentScene = NewScene("DontDestroyOnLoad");
    activeScene = NewScene("Untitled");
}

World::~World() {
    // Everything still alive gets its disable and destroy notices, roots in scene order.
    for (auto& scene : scenes) {
        // A copy, because DestroyNow takes each root out of scene->roots while this loop runs.
        std::vector<GameObject*> roots = scene->roots;
        for (GameObject* root : roots) DestroyNow(root);
    }
    // Coroutine frames go before the objects, so that locals in them are destroyed while the
    // components they may refer to still exist.
    for (auto& entry : routines)
        if (entry.handle) entry.handle.destroy();
    routines.clear();
    updaters.clear();
    lateUpdaters.clear();
    startQueue.clear();
    named.clear();
    objects.clear();
    std::vector<World*>& live = LiveWorlds();
    std::erase(live, this);
    if (current == this) current = live.empty() ? nullptr : live.back();
}

World* World::Current() {
    return current;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent, bool ui) {
    if (parent && parent->GetGameObject()->IsDestroyed()) {
        Log::Error("CreateGameObject: the parent of '" + name + "' is being destroyed");
        parent = nullptr;
    }
    auto go = std::unique_ptr<GameObject>(new GameObject(this, std::move(name), ui));
    GameObject* raw = go.get();
    // Objects and components draw from one counter, and 0 is reserved to mark an object that is
    // gone.
    raw->creationIndex = nextCreationIndex++;
    objects.push_back(std::move(go));
    AddName(raw);
    if (parent) {
        raw->transform->parent = parent;
        parent->children.push_back(raw->transform.get());
        // A child made under an inactive parent starts inactive, so components attached to it are
        // not woken until RefreshActive reaches it.
        raw->activeInHierarchy = parent->GetGameObject()->ActiveInHierarchy();
    } else {
        AddRoot(buildingScene ? buildingScene : activeScene, raw);
    }
    return raw;
}

// ---- lifecycle -----------------------------------------------------------------------------

void World::Attach(GameObject* go, std::unique_ptr<Component> component) {
    // The component is entered in every list before it can wake, because Awake is free to add,
    // disable or destroy components. On an inactive object it is only stored, and RefreshActive
    // wakes it later.
    Component* c = component.get();
    c->gameObject = go;
    go->componentKinds |= c->kinds;
    c->creationIndex = nextCreationIndex++;
    go->components.push_back(std::move(component));
    if (c->decidesHits) go->transform->AddHitHolders(1);
    go->CountChange();
    if (c->hasUpdate) updaters.push_back(c);
    if (c->hasLateUpdate) lateUpdaters.push_back(c);
    if (!go->activeInHierarchy || go->pendingDestroy) return;
    if (batchDepth > 0) {
        batchQueue.push_back(c);
    } else {
        Wake(c);
    }
}

// Awake runs at most once per component. The flag is set before the call, so a nested activation
// from inside Awake does not run it again.
void World::Wake(Component* c) {
    if (c->awakened || c->dead) return;
    c->awakened = true;
    c->Awake();
    // Checked after Awake, which may have disabled the component, destroyed it or deactivated its
    // object.
    if (c->enabled && !c->dead && c->gameObject->activeInHierarchy) EnableComponent(c);
}

// Sets behaving, the flag Step tests before each update, and queues the one Start call. A
// component disabled before its Start is skipped by Step, which also clears startQueued, so the
// next enable queues it again.
void World::EnableComponent(Component* c) {
    if (c->behaving || c->dead) return;
    c->behaving = true;
    c->gameObject->CountChange();
    c->OnEnable();
    if (!c->started && !c->startQueued) {
        c->startQueued = true;
        startQueue.push_back(c);
    }
}

void World::DisableComponent(Component* c) {
    if (!c->behaving) return;
    // Cleared before the notice, so a disable requested from within OnDisable returns at once.
    c->behaving = false;
    c->gameObject->CountChange();
    c->OnDisable();
}

// Brings an object and its subtree in line with the parent's state. An unchanged result ends the
// walk: when the parent goes inactive, a child already switched off by itself is not visited
// further and gets no second OnDisable.
void World::RefreshActive(GameObject* go, bool parentActive) {
    const bool now = parentActive && go->activeSelf && !go->pendingDestroy;
    if (now == go->activeInHierarchy) return;
    go->activeInHierarchy = now;
    go->CountChange();
    // Index loops: a lifecycle step may add components to this object.
    for (size_t i = 0; i < go->components.size(); ++i) {
        Component* c = go->components[i].get();
        if (c->dead) continue;
        if (now) {
            if (!c->awakened) {
                if (batchDepth > 0) {
                    batchQueue.push_back(c);
                } else {
                    Wake(c);
                }
            } else if (c->enabled) {
                EnableComponent(c);
            }
        } else {
            // Deactivating the object stops its components' routines; DisableComponent alone
            // leaves them running.
            StopRoutinesOf(c);
            DisableComponent(c);
        }
        if (go->activeInHierarchy != now) return;  // a step flipped it back; that call finished the job
    }
    // Copied because a callback may reparent or destroy a child. The object's current state is
    // passed down rather than the one computed at the top.
    const std::vector<Transform*> children = go->transform->children;
    for (Transform* child : children) RefreshActive(child->GetGameObject(), go->activeInHierarchy);
}

void World::BeginBatch() {
    // Batches nest, and only the outermost EndBatch wakes the queued components.
    ++batchDepth;
}

void World::EndBatch() {
    if (batchDepth == 0) return;
    if (--batchDepth > 0) return;
    // The depth is already 0 here, so a component attached during an Awake wakes at once instead
    // of joining the queue. A component can be queued twice, if its object was switched off and on
    // during the batch; the awakened test drops the second entry.
    for (size_t i = 0; i < batchQueue.size(); ++i) {
        Component* c = batchQueue[i];
        if (!c->dead && !c->awakened && c->gameObject->activeInHierarchy) Wake(c);
    }
    batchQueue.clear();
}

void World::MarkDestroy(GameObject* go) {
    if (go->pendingDestroy) return;
    // Only the top object is queued, since DestroyNow reaches the children itself. Until the flush
    // its components keep behaving, so they can still be updated this frame.
    destroyQueue.push_back(go);
    // Children are destroyed with their parent; mark them so no new work starts on them.
    std::vector<Transform*> stack{go->transform.get()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->GetGameObject()->pendingDestroy = true;
        t->GetGameObject()->CountChange();
        for (Transform* child : t->children) stack.push_back(child);
    }
}

void World::MarkDestroy(Component* c) {
    if (c->dead) return;
    c->gameObject->CountChange();
    // Unlike objects, components have no pending flag, so the queue is searched to keep out
    // duplicates.
    if (std::find(componentDestroyQueue.begin(), componentDestroyQueue.end(), c) == componentDestroyQueue.end())
        componentDestroyQueue.push_back(c);
}

// Sends the notices and unlinks the object at once but frees nothing. An object already gone has
// creation index 0 and is ignored.
void World::DestroyNow(GameObject* go) {
    if (!go || go->creationIndex == 0) return;
    go->CountChange();
    // Notices go parent first, as activation does; children follow.
    go->pendingDestroy = true;
    // A full pass of its own, so every component here has had OnDisable before the first gets
    // OnDestroy.
    for (size_t i = 0; i < go->components.size(); ++i) {
        Component* c = go->components[i].get();
        if (c->dead) continue;
        StopRoutinesOf(c);
        DisableComponent(c);
    }
    for (size_t i = 0; i < go->components.size(); ++i) {
        Component* c = go->components[i].get();
        if (c->dead) continue;
        // A component that never had Awake gets no OnDestroy either.
        if (c->awakened) c->OnDestroy();
        Bury(c);
    }
    const std::vector<Transform*> children = go->transform->children;
    for (Transform* child : children) DestroyNow(child->GetGameObject());
    // The kept world placement includes the parent's, so it is dropped before the link is cut.
    go->transform->Forget();
    if (Transform* parent = go->transform->parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), go->transform.get()), siblings.end());
        go->transform->parent = nullptr;
    } else {
        RemoveRoot(go);
    }
    RemoveName(go);
    go->creationIndex = 0;  // marks "gone" for the compaction below
    anyDead = true;
}

void World::Bury(Component* c) {
    c->dead = true;
    anyDead = true;
    // The count is corrected up to the root, so this has to happen while the object is still
    // linked to its parent.
    if (c->decidesHits) c->gameObject->transform->AddHitHolders(-1);
}

void World::FlushDestroyed() {
    // Notices may mark more things for destruction. Each round swaps the queues out and handles
    // what it took, and the loop ends when a round adds nothing.
    while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue);
        for (Component* c : comps) {
            if (c->dead) continue;
            StopRoutinesOf(c);
            DisableComponent(c);
            if (c->awakened) c->OnDestroy();
            c->gameObject->CountChange();
            Bury(c);
        }
        std::vector<GameObject*> gos;
        gos.swap(destroyQueue);
        // An object marked before its parent sits in the queue beside it and may already have gone
        // with the parent.
        for (GameObject* go : gos)
            if (go->creationIndex != 0) DestroyNow(go);
    }
    if (!anyDead) return;
    anyDead = false;
    auto deadComponent = [](Component* c) { return c->dead; };
    // The raw pointer lists are purged before the owning lists below free the components; the
    // other order would read freed memory.
    std::erase_if(updaters, deadComponent);
    std::erase_if(lateUpdaters, deadComponent);
    std::erase_if(startQueue, deadComponent);
    std::erase_if(batchQueue, deadComponent);
    for (auto& go : objects) {
        if (go->creationIndex == 0) continue;
        std::erase_if(go->components, [](const std::unique_ptr<Component>& c) { return c->dead; });
    }
    std::erase_if(objects, [](const std::unique_ptr<GameObject>& go) { return go->creationIndex == 0; });
}

// ---- names ---------------------------------------------------------------------------------

const std::vector<GameObject*>* World::Named(std::string_view name) const {
    // The pointer leads into the map, and RemoveName erases an entry with its last object, so it
    // should not be kept across destruction.
    const auto it = named.find(name);
    return it == named.end() ? nullptr : &it->second;
}

void World::AddName(GameObject* go) {
    auto it = named.find(go->name);
    if (it == named.end()) it = named.emplace(go->name, std::vector<GameObject*>{}).first;
    it->second.push_back(go);
}

void World::RemoveName(GameObject* go) {
    // Looks under the current name, so a rename must remove the object before changing the name
    // and add it afterwards.
    const auto it = named.find(go->name);
    if (it == named.end()) return;
    std::erase(it->second, go);
    if (it->second.empty()) named.erase(it);
}

// ---- frame ---------------------------------------------------------------------------------

void World::Post(std::function<void()> work) {
    // An empty function is dropped here, since calling it in Step would throw.
    if (work) posted.push_back(std::move(work));
}

void World::Step(float dt) {
    if (inFrame) {
        Log::Error("World::Step called inside a frame");
        return;
    }
    current = this;
    inFrame = true;
    Time::BeginFrame(dt);
    Input::BeginFrame();

    postedScratch.clear();
    // Swapping first means work posted by this work waits for the next frame. The scratch list can
    // be a member because Step refuses to nest.
    postedScratch.swap(posted);
    for (auto& work : postedScratch) work();
    postedScratch.clear();
    threadQueue->TakeAll(postedScratch);
    for (auto& work : postedScratch) work();
    postedScratch.clear();

    startQueueScratch.clear();
    // Components enabled during these Start calls land in the fresh queue and start next frame.
    startQueueScratch.swap(startQueue);
    for (Component* c : startQueueScratch) {
        c->startQueued = false;
        if (c->dead || c->started || !c->behaving) continue;
        c->started = true;
        c->Start();
    }
    startQueueScratch.clear();

    if (eventSystem) eventSystem->Process();

    // The count is fixed up front, so updaters added during the loop wait a frame. Indexing
    // survives a reallocation, and entries are removed only in FlushDestroyed.
    const size_t updateCount = updaters.size();
    for (size_t i = 0; i < updateCount; ++i) {
        Component* c = updaters[i];
        if (c->behaving && c->started) c->Update();
    }

    ResumeRoutines();

    const size_t lateCount = lateUpdaters.size();
    for (size_t i = 0; i < lateCount; ++i) {
        Component* c = lateUpdaters[i];
        if (c->behaving && c->started) c->LateUpdate();
    }
    for (auto& hook : lateFrameHooks) hook();

    RunSceneOps();
    FlushDestroyed();
    if (!pendingSingleLoad.empty()) {
        std::string name = std::move(pendingSingleLoad);
        // Cleared before loading, so a single load requested while the new scene is built is kept
        // for the next frame.
        pendingSingleLoad.clear();
        LoadSingleNow(name);
    }
    inFrame = false;
}

void World::ForEachActiveComponent(const std::function<void(Component*)>& fn) {
    // Collected first and sorted by creation, then tested again before each call, because an
    // earlier callback may have disabled or destroyed a later component.
    std::vector<Component*> all;
    for (auto& go : objects)
        if (go->activeInHierarchy && !go->pendingDestroy)
            for (auto& c : go->components)
                if (c->behaving) all.push_back(c.get());
    std::sort(all.begin(), all.end(), [](Component* a, Component* b) { return a->creationIndex < b->creationIndex; });
    for (Component* c : all)
        if (!c->dead && c->behaving) fn(c);
}

void World::SendApplicationFocus(bool hasFocus) {
    ForEachActiveComponent([&](Component* c) { c->OnApplicationFocus(hasFocus); });
}

void World::SendApplicationPause(bool paused) {
    ForEachActiveComponent([&](Component* c) { c->OnApplicationPause(paused); });
}

void World::SendApplicationQuit() {
    ForEachActiveComponent([](Component* c) { c->OnApplicationQuit(); });
}

// ---- routines ------------------------------------------------------------------------------

RoutineId World::StartRoutine(Component* owner, Routine routine) {
    if (owner->dead || !owner->gameObject->activeInHierarchy || owner->gameObject->pendingDestroy) {
        Log::Error("StartRoutine: '" + owner->gameObject->Name() +
                   "' is inactive or destroyed; the routine does not run");
        return {};
    }
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const uint64_t id = nextRoutineId++;
    routines.push_back({h, owner, id});
    // The routine runs at once up to its first suspension and may start others, which can
    // reallocate the list. The entry is therefore found again by index after resume.
    const size_t index = routines.size() - 1;
    routines[index].running = true;
    h.resume();
    RoutineEntry& entry = routines[index];
    entry.running = false;
    if (entry.stopped || h.done()) {
        h.destroy();
        entry.handle = nullptr;
        return {};
    }
    return RoutineId{id};
}

void World::StopRoutine(Component* owner, RoutineId id) {
    for (auto& entry : routines) {
        if (entry.id != id.value || entry.owner != owner || !entry.handle) continue;
        // A coroutine cannot be destroyed while it executes, so a running one is only flagged, and
        // whoever resumed it destroys it on return.
        if (entry.running) {
            entry.stopped = true;
        } else {
            entry.handle.destroy();
            entry.handle = nullptr;
        }
    }
}

void World::StopRoutinesOf(Component* owner) {
    for (auto& entry : routines) {
        if (entry.owner != owner || !entry.handle) continue;
        if (entry.running) {
            entry.stopped = true;
        } else {
            entry.handle.destroy();
            entry.handle = nullptr;
        }
    }
}

bool World::WaitOver(const RoutineWait& wait) const {
    // Any wait lasts until a later frame: a zero-second wait set in frame 10 is refused in frame
    // 10 and can end in frame 11.
    if (Time::FrameCount() <= wait.setInFrame) return false;
    switch (wait.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::Frame:
            return true;
        case RoutineWait::Kind::GameSeconds:
            return Time::GameTime() >= wait.until;
        case RoutineWait::Kind::RealSeconds:
            return Time::RealtimeSinceStartupAsDouble() >= wait.until;
        case RoutineWait::Kind::Async:
            return !wait.operation || wait.operation->IsDone();
    }
    return true;
}

void World::ResumeRoutines() {
    // Routines started during this pass are not resumed in it, as they have already run to their
    // first suspension.
    const size_t count = routines.size();
    for (size_t i = 0; i < count; ++i) {
        if (!routines[i].handle || routines[i].stopped) continue;
        Routine::Handle h = routines[i].handle;
        if (!WaitOver(h.promise().wait)) continue;
        h.promise().wait = RoutineWait{};
        routines[i].running = true;
        h.resume();
        RoutineEntry& entry = routines[i];
        entry.running = false;
        if (entry.stopped || h.done()) {
            h.destroy();
            entry.handle = nullptr;
        }
    }
    // Finished entries are removed only after the loop, which keeps the indices held here and in
    // StartRoutine valid.
    std::erase_if(routines, [](const RoutineEntry& e) { return !e.handle; });
}

// ---- scenes --------------------------------------------------------------------------------

Scene* World::NewScene(const std::string& name) {
    scenes.push_back(std::make_unique<Scene>(name, nextSceneHandle++));
    Scene* scene = scenes.back().get();
    scene->loaded = true;
    return scene;
}

void World::AddRoot(Scene* scene, GameObject* go, int index) {
    if (!scene) {
        if (!activeScene) activeScene = NewScene("Untitled");
        scene = activeScene;
    }
    go->scene = scene;
    go->CountChange();
    // With three roots, index 1 inserts second, while -1 or 3 appends.
    if (index < 0 || index >= static_cast<int>(scene->roots.size())) {
        scene->roots.push_back(go);
    } else {
        scene->roots.insert(scene->roots.begin() + index, go);
    }
}

void World::RemoveRoot(GameObject* go) {
    if (Scene* scene = go->scene) {
        auto& roots = scene->roots;
        roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
    }
    go->scene = nullptr;
}

void World::BuildScene(Scene* scene, const std::function<void()>& builder) {
    Scene* previousBuilding = buildingScene;
    // Still set while EndBatch wakes the components, so roots created from Awake also land in this
    // scene. The batch holds Awake back until the builder has made the whole hierarchy, or longer
    // inside an outer batch.
    buildingScene = scene;
    BeginBatch();
    builder();
    EndBatch();
    buildingScene = previousBuilding;
}

void World::DestroyScene(Scene* scene) {
    scene->unloading = true;
    const std::vector<GameObject*> roots = scene->roots;
    for (GameObject* root : roots) DestroyNow(root);
    scene->loaded = false;
    // Cleared before the scene is freed. The first remaining scene other than the persistent one
    // takes over; if there is none, activeScene stays null and AddRoot makes a new one when
    // needed.
    if (activeScene == scene) activeScene = nullptr;
    std::erase_if(scenes, [scene](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
    if (!activeScene) {
        for (auto& s : scenes)
            if (s.get() != persistentScene) {
                activeScene = s.get();
                break;
            }
    }
}

void World::RunSceneOps() {
    if (sceneOps.empty()) return;
    std::vector<PendingSceneOp> due;
    std::vector<PendingSceneOp> later;
    // A request made in frame 10 is run at the end of frame 11. The kept list is in place before
    // the due ones run, so requests made by a builder are added to it and not lost.
    for (auto& op : sceneOps) (op.requestedInFrame < Time::FrameCount() ? due : later).push_back(std::move(op));
    sceneOps = std::move(later);
    for (auto& op : due) {
        if (op.kind == PendingSceneOp::Kind::Load) {
            Scene* scene = NewScene(op.name);
            if (!activeScene) activeScene = scene;
            BuildScene(scene, [&] { SceneManager::BuilderFor(op.name)(); });
        } else if (Scene* scene = SceneManager::GetSceneByName(op.name)) {
            DestroyScene(scene);
        }
        // Completed even when no scene of that name was found to unload, so a routine waiting on
        // the operation can go on.
        op.operation->Complete();
    }
}

void World::LoadSingleNow(const std::string& name) {
    // Listed first because DestroyScene erases from scenes.
    std::vector<Scene*> doomed;
    for (auto& scene : scenes)
        if (scene.get() != persistentScene) doomed.push_back(scene.get());
    for (Scene* scene : doomed) DestroyScene(scene);
    // Frees the old objects before the builder runs, so the new scene is not built beside dead
    // entries.
    FlushDestroyed();
    Scene* scene = NewScene(name);
    activeScene = scene;
    BuildScene(scene, SceneManager::BuilderFor(name));
}

}  // namespace Engine
