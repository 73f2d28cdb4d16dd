#pragma once

#include "engine/Core/GameObject.h"
#include "engine/UI/CanvasGroup.h"
#include "ostrel/Tweening/Sequence.h"

namespace Ostrel::Games::Merge {

// The 0.2-second fades of the banner and the advertising overlay.

// The group's alpha from its current value to 1; the returned sequence takes a completion action.
Ostrel::Tweening::Sequence FadeGroupIn(Engine::CanvasGroup* group);
// The group's alpha to 0, then the object is deactivated.
void FadeGroupOutAndHide(Engine::CanvasGroup* group, Engine::GameObject* go);

}  // namespace Ostrel::Games::Merge
