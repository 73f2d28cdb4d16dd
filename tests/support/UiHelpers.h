#pragma once

#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Math/Vector2.h"

namespace TestSupport {

// The screen point (pixels, origin lower-left) at the centre of a UI widget found by path.
Engine::Vector2 WidgetScreenCentre(Engine::GameObject* widget);
Engine::Vector2 WidgetScreenCentre(const std::string& path);

// Whether a sound clip of that name is sounding on one of the audio manager's effect sources.
int PlayingCount(const std::string& clipName);

}  // namespace TestSupport
