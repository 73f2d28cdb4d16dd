#pragma once

#include <span>
#include <string_view>

namespace Content {

// Registers every scene builder of the game with the scene manager. Safe to call more than once.
void RegisterScenes();

// The scene the application opens first.
const char* FirstScene();

// The scenes a run may start in instead (--scene): the developers' test scenes.
std::span<const char* const> TestScenes();
bool IsTestScene(std::string_view name);

// Whether the on-screen debug log shows from the start (--debug-log); it is hidden otherwise.
void SetDebugLogShown(bool shown);
bool DebugLogShown();

}  // namespace Content
