#pragma once

#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/UI/PointerEvents.h"

namespace Sdk::Social {

// The sandbox's own achievements or leaderboards view: a plain page drawn above the game on a canvas of its own,
// which keeps every touch away from the game while it is up. Its close button (or Social::CloseView) removes it.
class SocialView : public Engine::Component {
public:
    // Builds the view on a new object that survives scene loads, in the current world.
    static SocialView* Open(const std::string& title, const std::vector<std::string>& rows);
    void Close();

    // Sits far above the game's canvases and the loading cover.
    static constexpr int SortingOrder = 30500;
};

// The close button of a view.
class SocialViewCloseButton : public Engine::Component, public Engine::IPointerClickHandler {
public:
    void OnPointerClick(const Engine::PointerEventData& eventData) override;
};

}  // namespace Sdk::Social
