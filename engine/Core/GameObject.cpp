#include "engine/Core/GameObject.h"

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
    GameObject* root = target->GetTransform()->Root()->GetGameObject();
    World* world = root->world;
    if (root->GetScene() == world->PersistentScene()) return;
    world->RemoveRoot(root);
    world->AddRoot(world->PersistentScene(), root);
}

Scene* GameObject::GetScene() const {
    const Transform* t = transform.get();
    while (t->Parent()) t = t->Parent();
    return t->GetGameObject()->scene;
}

bool GameObject::InUISubtree() const {
    for (const Transform* t = transform.get(); t; t = t->Parent())
        if (t->GetGameObject()->isUI) return true;
    return false;
}

void GameObject::SetActive(bool value) {
    if (pendingDestroy || activeSelf == value) return;
    activeSelf = value;
    SceneRevision::BumpFor(InUISubtree());
    Transform* parent = transform->Parent();
    world->RefreshActive(this, parent ? parent->GetGameObject()->ActiveInHierarchy() : true);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    if (pendingDestroy) Log::Warning("AddComponent on '" + name + "', which is being destroyed");
    world->Attach(this, std::move(component));
}

GameObject* GameObject::Find(std::string_view path) {
    World* world = World::Current();
    if (!world || path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);

    // Breadth first, so the shallowest object of that name wins. The queue is kept between calls (nothing
    // inside calls back out), so that a search asked every frame allocates nothing once it has grown.
    static thread_local std::vector<Transform*> queue;
    queue.clear();
    for (const auto& scene : world->Scenes())
        if (scene->IsLoaded())
            for (GameObject* root : scene->RootObjects())
                if (root->ActiveInHierarchy() && !root->IsDestroyed()) queue.push_back(root->GetTransform());
    for (size_t next = 0; next < queue.size(); ++next) {
        Transform* t = queue[next];
        GameObject* go = t->GetGameObject();
        if (go->Name() == first) {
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
        for (Transform* child : t->Children())
            if (child->GetGameObject()->ActiveInHierarchy() && !child->GetGameObject()->IsDestroyed())
                queue.push_back(child);
    }
    return nullptr;
}

}  // namespace Engine
