#pragma once

#include <string>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Template.h"

namespace Ostrel::Games::Merge {

// Reuses the scene objects of one template: parked objects hang, hidden and disabled, under a holder that
// survives scene changes. T names itself through T::ClassName ("[PiecePool]" and so on).
template <class T>
class Pool {
public:
    explicit Pool(Engine::TemplateRef<T> templateObject) : templateObject(std::move(templateObject)) {
        Engine::GameObject* holder = Engine::GameObject::Create(std::string("[") + T::ClassName + "Pool]");
        Engine::GameObject::DontDestroyOnLoad(holder);
        holder->SetActive(false);
        transform = holder->GetTransform();
    }

    // A parked object (still under the hidden holder until the caller places it), or a new one made at
    // the top level of the scene when none is parked.
    T* Spawn() {
        if (stack.empty()) return templateObject.Instantiate(nullptr);
        T* t = stack.back();
        stack.pop_back();
        return t;
    }

    // Parks the object: it becomes a child of the hidden holder, which hides and disables it.
    void Despawn(T* t) {
        if (!t) return;
        stack.push_back(t);
        t->GetTransform()->SetParent(transform, false);
    }

    // The objects hanging under the holder.
    int Count() const { return transform->ChildCount(); }

private:
    Engine::TemplateRef<T> templateObject;
    std::vector<T*> stack;
    Engine::Transform* transform = nullptr;
};

}  // namespace Ostrel::Games::Merge
