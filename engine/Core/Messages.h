#pragma once

#include <string>

namespace Engine {

// Named-object messages: a method name and a text delivered to the active scene object of a given name,
// the way platform plug-ins answer the game. Each component of that object may take it (ReceiveMessage).
class Messages {
public:
    // Delivers now. Returns whether some component took it; an unknown object or method is logged.
    static bool Send(const std::string& objectName, const std::string& method, const std::string& argument);
    // Delivers at the start of the next frame of the current world (answers from other threads go here).
    static void Post(std::string objectName, std::string method, std::string argument);
};

}  // namespace Engine
