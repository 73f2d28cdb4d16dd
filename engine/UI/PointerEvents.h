#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/Core/Component.h"
#include "engine/Math/Vector2.h"

namespace Engine {

class GameObject;

// What a pointer handler learns about the event.
struct PointerEventData {
    Vector2 Position;  // screen pixels, origin lower-left
    Vector2 PressPosition;
    GameObject* PointerPress = nullptr;  // the object that took the press
    GameObject* PointerEnter = nullptr;  // the object under the pointer
};

// Components implement these to receive pointer events. An event goes to the hit object or, when it has
// no handler of that kind, to its nearest ancestor that has one.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

// The component kind that stands for each handler interface.
template <class Handler>
constexpr uint16_t PointerHandlerKind() {
    if constexpr (std::is_same_v<Handler, IPointerEnterHandler>) return Component::PointerEnterKind;
    if constexpr (std::is_same_v<Handler, IPointerExitHandler>) return Component::PointerExitKind;
    if constexpr (std::is_same_v<Handler, IPointerDownHandler>) return Component::PointerDownKind;
    if constexpr (std::is_same_v<Handler, IPointerUpHandler>) return Component::PointerUpKind;
    if constexpr (std::is_same_v<Handler, IPointerClickHandler>) return Component::PointerClickKind;
    return 0;
}

// The kinds of every handler interface a component type implements, which it gets when it is added.
template <class T>
constexpr uint16_t PointerHandlerKinds() {
    auto kind = [](auto* handler) -> uint16_t {
        using Handler = std::remove_pointer_t<decltype(handler)>;
        return std::is_base_of_v<Handler, T> ? PointerHandlerKind<Handler>() : 0;
    };
    return kind(static_cast<IPointerEnterHandler*>(nullptr)) | kind(static_cast<IPointerExitHandler*>(nullptr)) |
           kind(static_cast<IPointerDownHandler*>(nullptr)) | kind(static_cast<IPointerUpHandler*>(nullptr)) |
           kind(static_cast<IPointerClickHandler*>(nullptr));
}

}  // namespace Engine
