#pragma once

#include <cstdint>
#include <string>

#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class World;

// A piece of behaviour on a game object. The world calls the lifecycle steps:
// Awake once when the object is first active, OnEnable/OnDisable on every activation change,
// Start before the first Update, Update and LateUpdate every frame while active and enabled.
class Component : public Object {
public:
    // Kinds that walks over every component ask about, known when the component is made, so that they need no
    // cast to find out.
    enum Kind : uint16_t {
        GraphicKind = 1,
        CanvasGroupKind = 2,
        ImageKind = 4,
        TextKind = 8,
        SpriteRendererKind = 16,
        TextLabelKind = 32,
        CanvasKind = 64,
        // The pointer handler interfaces it implements, found from its type when it is added.
        PointerEnterKind = 128,
        PointerExitKind = 256,
        PointerDownKind = 512,
        PointerUpKind = 1024,
        PointerClickKind = 2048,
    };
    uint16_t Kinds() const { return kinds; }

    Component() = default;
    ~Component() override;

    GameObject* GetGameObject() const { return gameObject; }
    Transform* GetTransform() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, and awake.
    bool IsActiveAndEnabled() const { return behaving; }
    // Start has been called (drivers wait for it to know a scene is up).
    bool Started() const { return started; }

    template <class T>
    T* GetComponent() const;

    // Starts a routine owned by this component: it runs at once to its first wait and stops when
    // the component is disabled, its object deactivated or destroyed.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // A canvas group on this object or an ancestor changed its alpha, interactable or raycast flags.
    virtual void OnCanvasGroupChanged() {}
    // A named-object message (see Messages); returns whether this component handles the method.
    virtual bool ReceiveMessage(const std::string& /*method*/, const std::string& /*argument*/) { return false; }

protected:
    void AddKind(Kind kind) { kinds |= kind; }
    // Whether where this component lies decides what a raycast hits (a collider, a camera, a graphic that takes
    // raycasts). A change to a subtree that holds none of them moves no hit, so it counts for nothing.
    void SetDecidesHits(bool value);

private:
    friend class GameObject;
    friend class World;

    uint16_t kinds = 0;

    GameObject* gameObject = nullptr;
    bool enabled = true;
    bool awakened = false;
    bool started = false;
    bool behaving = false;  // OnEnable ran and OnDisable has not since
    bool dead = false;      // destroyed; dropped from the world's lists at the end of the frame
    bool startQueued = false;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool decidesHits = false;
    uint64_t creationIndex = 0;
};

// The kind that marks exactly the components that are a T, where there is one: a lookup of a T then tells by the
// kind instead of a cast. Each such type names its kind beside its class.
template <class T>
inline constexpr uint16_t KindOf = 0;

}  // namespace Engine
