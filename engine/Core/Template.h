#pragma once

#include <functional>
#include <string>

#include "engine/Core/Log.h"
#include "engine/Core/World.h"

namespace Engine {

// An object template: a named builder that makes a ready object hierarchy and returns its main
// component. Instantiating runs the builder inside a creation batch, so every field is set before Awake.
template <class T>
class TemplateRef {
public:
    using Builder = std::function<T*(Transform* parent)>;

    TemplateRef() = default;
    TemplateRef(std::string templateName, Builder templateBuilder)
        : name(std::move(templateName)), builder(std::move(templateBuilder)) {}

    const std::string& Name() const { return name; }
    explicit operator bool() const { return static_cast<bool>(builder); }

    // Null (and an error in the log) for an empty template.
    T* Instantiate(Transform* parent = nullptr) const {
        if (!builder) {
            Log::Error("Instantiate: template '" + name + "' has no builder");
            return nullptr;
        }
        World* world = World::Current();
        world->BeginBatch();
        T* made = builder(parent);
        world->EndBatch();
        return made;
    }

private:
    std::string name;
    Builder builder;
};

}  // namespace Engine
