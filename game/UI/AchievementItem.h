#pragma once

#include <memory>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "game/Definitions/AchievementDefs.h"
#include "game/GameData.h"
#include "ostrel/Tweening/Tween.h"

namespace Ostrel::Games::Merge {

class MergeButton;

// One slot of the achievements screen: title, stars and medal earned, the milestone worked on with its
// progress bar, and the button that claims that milestone's reward.
class AchievementItem : public Engine::Component {
public:
    Engine::Image* medalImage = nullptr;
    std::vector<Engine::Image*> stars;
    Engine::Text* nameText = nullptr;
    Engine::Text* descriptionText = nullptr;
    Engine::GameObject* progressBar = nullptr;
    Engine::Image* progressBarImage = nullptr;
    Engine::Text* progressText = nullptr;
    MergeButton* rewardButton = nullptr;
    Engine::Image* rewardButtonImage = nullptr;
    Engine::Text* rewardText = nullptr;

    void Init(const AchievementDef& achievementDef, AchievementData& achievementData);
    void Refresh();
    void OnRewardButtonClick();

    void Awake() override;

private:
    const AchievementDef* def = nullptr;
    AchievementData* data = nullptr;
    std::shared_ptr<Ostrel::Tweening::Tween> tween;
};

}  // namespace Ostrel::Games::Merge
