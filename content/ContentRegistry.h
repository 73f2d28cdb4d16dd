#pragma once

namespace Content {

// Registers every scene builder of the game with the scene manager. Safe to call more than once.
void RegisterScenes();

// The scene the application opens first.
const char* FirstScene();

}  // namespace Content
