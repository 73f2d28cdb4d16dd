#pragma once

#include <cstdint>

#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "game/Definitions/EconomyDefs.h"
#include "game/UI/MergePanel.h"
#include "ostrel/Tweening/Tween.h"

namespace Ostrel::Games::Merge {

class MergeButton;

// How much production boost is left, as a clock and a bar, and more of it for rewarded ads.
class UIDoubleProduction : public MergePanel {
public:
    Engine::Text* timeLeftText = nullptr;
    Engine::Image* barImage = nullptr;
    MergeButton* closeButton = nullptr;
    MergeButton* adButton = nullptr;

    // Time one ad adds, and the most that can be left (seconds), in the shipped economy (EconomyDefs), for code
    // that runs without a game; the popup reads the game's.
    static constexpr double adSeconds = EconomyDefs::BoostDefs{}.adHours * 3600.0;
    static constexpr double maxSeconds = EconomyDefs::BoostDefs{}.maxHours * 3600.0;

    // The boost's end after one more paid ad, for a boost ending at endDate (0: never bought) seen at now
    // (both UTC file times): the time left becomes min(left + 1 hour, 3 hours), or 1 hour from now.
    static int64_t ExtendedEndDate(int64_t endDate, int64_t now);

    void Show() override;
    void Refresh();
    void OnCloseButtonClick();
    void OnAdButtonClick();
    // Runs once the player has earned the reward of the boost's ad.
    void OnRewardAction();

    void Awake() override;
    void Update() override;

private:
    std::shared_ptr<Ostrel::Tweening::Tween> adButtonTween;
    // The whole seconds the clock text shows (-1: "00:00:00").
    int64_t shownSeconds = -2;
};

}  // namespace Ostrel::Games::Merge
