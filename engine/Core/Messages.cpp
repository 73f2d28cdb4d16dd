/*
 * Send looks up the target by name and offers the message to its components at once, while Post
 * wraps the same call as work for the current world.
 */
#include "engine/Core/Messages.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/World.h"

namespace Engine {

bool Messages::Send(const std::string& objectName, const std::string& method, const std::string& argument) {
    GameObject* target = GameObject::Find(objectName);
    if (!target) {
        Log::Error("Message '" + method + "': no active object named '" + objectName + "'");
        return false;
    }
    bool taken = false;
    // Size and element are read afresh on each pass, so a receiver may add components.
    for (size_t i = 0; i < target->Components().size(); ++i) {
        Component* c = target->Components()[i].get();
        // No early exit: later components still get the message after one has taken it.
        if (c->IsActiveAndEnabled() && c->ReceiveMessage(method, argument)) taken = true;
    }
    if (!taken) Log::Error("Message '" + method + "': '" + objectName + "' has no receiver for it");
    return taken;
}

void Messages::Post(std::string objectName, std::string method, std::string argument) {
    World* world = World::Current();
    if (!world) {
        Log::Error("Messages::Post: no world");
        return;
    }
    world->Post([name = std::move(objectName), m = std::move(method), a = std::move(argument)] { Send(name, m, a); });
}

}  // namespace Engine
