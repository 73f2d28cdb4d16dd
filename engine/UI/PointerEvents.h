#pragma once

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

}  // namespace Engine
