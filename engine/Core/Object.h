#pragma once

#include <memory>

namespace Engine {

// Base of everything the world owns. Each object carries a shared life token that weak handles watch,
// so a handle to a destroyed object reads as null instead of dangling.
class Object {
public:
    struct LifeToken {
        bool Alive = true;
    };

    Object() : token(std::make_shared<LifeToken>()) {}
    virtual ~Object() { token->Alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& Token() const { return token; }

private:
    std::shared_ptr<LifeToken> token;
};

// A weak handle to a world object (game object or component) that may be destroyed while the handle lives.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr(target), token(target ? target->Token() : nullptr) {}

    T* Get() const { return token && token->Alive ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() {
        ptr = nullptr;
        token.reset();
    }

private:
    T* ptr = nullptr;
    std::shared_ptr<Object::LifeToken> token;
};

}  // namespace Engine
