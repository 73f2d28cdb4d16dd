#include "engine/Core/GameObject.h"

#include <algorithm>
#include <vector>

#include "engine/Core/Log.h"
#include "engine/Core/World.h"

namespace Engine {

GameObject::GameObject(World* owner, std::string objectName, bool ui)
    : world(owner), name(std::move(objectName)), isUI(ui) {
    if (ui) {
        transform = std::make_unique<RectTransform>(this);
    } else {
        transform = std::make_unique<Transform>(this);
    }
}

GameObject::~GameObject() {
    // Components go first, newest first, while the transform they may point at still exists.
    while (!components.empty()) components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    World* world = World::Current();
    if (!world) {
        Log::Error("GameObject::Create: no world");
        return nullptr;
    }
    return world->CreateGameObject(std::move(name), parent, false);
}

GameObject* GameObject::CreateUI(std::string name, Transform* parent) {
    World* world = World::Current();
    if (!world) {
        Log::Error("GameObject::CreateUI: no world");
        return nullptr;
    }
    return world->CreateGameObject(std::move(name), parent, true);
}

void GameObject::Destroy(GameObject* target) {
    if (!target || target->pendingDestroy) return;
    target->world->MarkDestroy(target);
}

void GameObject::Destroy(Component* target) {
    if (!target || !target->GetGameObject()) return;
    target->GetGameObject()->world->MarkDestroy(target);
}

void GameObject::DontDestroyOnLoad(GameObject* target) {
    if (!target || target->pendingDestroy) return;
    // A child may be passed too: its root is what moves, and siblings and ancestors go with it.
    GameObject* root = target->GetTransform()->Root()->GetGameObject();
    World* world = root->world;
    // A root already there is left alone, so repeated calls do not remove and add it again.
    if (root->GetScene() == world->PersistentScene()) return;
    world->RemoveRoot(root);
    world->AddRoot(world->PersistentScene(), root);
}

Scene* GameObject::GetScene() const {
    const Transform* t = transform.get();
    while (t->Parent()) t = t->Parent();
    return t->GetGameObject()->scene;
}

void GameObject::CountChange() const {
    if (transform->hitHolders > 0) SceneRevision::BumpFor(InUISubtree());
}

bool GameObject::InUISubtree() const {
    for (const Transform* t = transform.get(); t; t = t->Parent())
        if (t->GetGameObject()->isUI) return true;
    return false;
}

void GameObject::SetActive(bool value) {
    if (pendingDestroy || activeSelf == value) return;
    activeSelf = value;
    CountChange();
    Transform* parent = transform->Parent();
    world->RefreshActive(this, parent ? parent->GetGameObject()->ActiveInHierarchy() : true);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // This only warns; the component is attached all the same.
    if (pendingDestroy) Log::Warning("AddComponent on '" + name + "', which is being destroyed");
    world->Attach(this, std::move(component));
}

namespace {

// Whether the breadth-first walk of the loaded scenes, which passes no inactive or dying object, reaches it.
bool Reachable(const GameObject* go) {
    const Transform* t = go->GetTransform();
    for (;; t = t->Parent()) {
        const GameObject* step = t->GetGameObject();
        if (!step->ActiveInHierarchy() || step->IsDestroyed()) return false;
        if (!t->Parent()) break;
    }
    const Scene* scene = t->GetGameObject()->GetScene();
    return scene && scene->IsLoaded();
}

size_t PlaceAmongSiblings(const Transform* t, const World& world) {
    if (const Transform* parent = t->Parent()) {
        const auto& siblings = parent->Children();
        return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin());
    }
    // A root: its scene's place among the world's scenes, then its place among the scene's roots.
    const Scene* scene = t->GetGameObject()->GetScene();
    const auto& scenes = world.Scenes();
    const auto sceneAt =
        std::find_if(scenes.begin(), scenes.end(), [scene](const auto& s) { return s.get() == scene; });
    const auto& roots = scene->RootObjects();
    const size_t root = static_cast<size_t>(std::find(roots.begin(), roots.end(), t->GetGameObject()) - roots.begin());
    return (static_cast<size_t>(sceneAt - scenes.begin()) << 32) + root;
}

int Depth(const Transform* t) {
    int depth = 0;
    for (; t->Parent(); t = t->Parent()) ++depth;
    return depth;
}

// Whether the breadth-first walk meets a before b: the shallower first, and of two as deep the one whose parent it
// met first, or of siblings the earlier one.
bool MetEarlier(const Transform* a, const Transform* b, const World& world) {
    const int depthA = Depth(a), depthB = Depth(b);
    if (depthA != depthB) return depthA < depthB;
    while (a->Parent() != b->Parent()) {
        a = a->Parent();
        b = b->Parent();
    }
    return PlaceAmongSiblings(a, world) < PlaceAmongSiblings(b, world);
}

}  // namespace

GameObject* GameObject::Find(std::string_view path) {
    World* world = World::Current();
    if (!world || path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const std::vector<GameObject*>* named = world->Named(first);
    if (!named) return nullptr;

    // The objects of the first name that a breadth-first walk of the loaded scenes reaches, in the order it
    // would meet them: the shallowest first. The list is kept between calls (nothing inside calls back out), so
    // that a search asked every frame allocates nothing once it has grown.
    static thread_local std::vector<Transform*> met;
    met.clear();
    for (GameObject* go : *named)
        if (Reachable(go)) met.push_back(go->GetTransform());
    if (met.size() > 1)
        std::sort(met.begin(), met.end(),
                  [world](const Transform* a, const Transform* b) { return MetEarlier(a, b, *world); });
    for (Transform* t : met) {
        Transform* current = t;
        std::string_view remaining = rest;
        while (current && !remaining.empty()) {
            size_t s = remaining.find('/');
            std::string_view step = remaining.substr(0, s);
            remaining = s == std::string_view::npos ? std::string_view{} : remaining.substr(s + 1);
            if (step.empty()) continue;
            current = current->FindDeep(step);
            if (current && !current->GetGameObject()->ActiveInHierarchy()) current = nullptr;
        }
        if (current) return current->GetGameObject();
    }
    return nullptr;
}

void GameObject::SetName(std::string value) {
    if (value == name) return;
    world->RemoveName(this);
    name = std::move(value);
    world->AddName(this);
}

}  // namespace Engine
