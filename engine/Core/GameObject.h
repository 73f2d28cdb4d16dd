#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"
#include "engine/Core/RectTransform.h"
#include "engine/Core/Transform.h"
#include "engine/UI/PointerEvents.h"

namespace Engine {

class Scene;
class World;

// A named object of the world: a transform, an active flag and its components.
// Made by World::CreateGameObject (or GameObject::Create); destroyed at the end of the frame.
class GameObject : public Object {
public:
    ~GameObject() override;

    // Creates an object in the world that is current, under parent (a root of the active scene when null).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The same with a RectTransform, for the UI canvas.
    static GameObject* CreateUI(std::string name, Transform* parent = nullptr);
    // Destroys the object and its children at the end of the frame; null or already destroyed is a no-op.
    static void Destroy(GameObject* target);
    // Destroys one component at the end of the frame.
    static void Destroy(Component* target);
    // Keeps a root object (and its children) alive across single scene loads.
    static void DontDestroyOnLoad(GameObject* target);
    // The first active object found by a path of names ("UIBoard/boxButton"): the first name anywhere
    // in the loaded scenes, each further name as a descendant of the previous one.
    static GameObject* Find(std::string_view path);

    const std::string& Name() const { return name; }
    void SetName(std::string value);

    Transform* GetTransform() const { return transform.get(); }
    // Null for objects outside the UI canvas.
    RectTransform* GetRectTransform() const { return isUI ? static_cast<RectTransform*>(transform.get()) : nullptr; }

    // A UI element, or any object under one: what happens to it can move the UI's raycast answer.
    bool InUISubtree() const;
    // Counts a change to this object (its activity, components, order) for the side it is on, when something at or
    // below it decides a hit: a change to a subtree of plain objects moves none.
    void CountChange() const;

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    bool IsDestroyed() const { return pendingDestroy; }
    Scene* GetScene() const;
    World* GetWorld() const { return world; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        component->hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        component->hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        component->kinds |= PointerHandlerKinds<T>();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        if constexpr (KindOf<T> != 0) {
            if (!(componentKinds & KindOf<T>)) return nullptr;
            for (const auto& c : components)
                if (!c->dead && (c->kinds & KindOf<T>)) return static_cast<T*>(c.get());
        } else {
            for (const auto& c : components)
                if (!c->dead)
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }

    // Depth first through this object and its descendants.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object or the nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    // Every kind a component of this object has had (Component::Kind bits); one that went away may linger.
    uint16_t ComponentKinds() const { return componentKinds; }

private:
    friend class World;
    friend class Transform;

    GameObject(World* owner, std::string objectName, bool ui);
    void Attach(std::unique_ptr<Component> component);

    World* world;
    std::string name;
    std::unique_ptr<Transform> transform;
    std::vector<std::unique_ptr<Component>> components;
    Scene* scene = nullptr;  // set on roots; children read their root's
    bool isUI;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool pendingDestroy = false;
    uint16_t componentKinds = 0;
    uint64_t creationIndex = 0;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject ? gameObject->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform->Children())
        if (T* found = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return;
    for (const auto& c : components)
        if (!c->dead)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform->Children())
        child->GetGameObject()->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform.get(); t; t = t->Parent())
        if (T* found = t->GetGameObject()->GetComponent<T>()) return found;
    return nullptr;
}

}  // namespace Engine
