#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/Core/Component.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Render/TextLabel.h"
#include "game/Definitions/EconomyDefs.h"
#include "ostrel/Tweening/Tween.h"

namespace Ostrel::Games::Merge {

// A mergeable object on a tile, levels 1 to 39. While enabled it produces coins every 2.5 seconds.
class Piece : public Engine::Component {
public:
    static constexpr const char* ClassName = "Piece";
    static constexpr int MaxLevel = 39;
    // Two pieces of the top level make nothing more.
    static constexpr int HighestMergeableLevel = MaxLevel - 1;
    // The shipped economy's production interval and production per second of each level (EconomyDefs), for
    // code that runs without a game; a piece reads the game's.
    static constexpr float coinProductionInterval = EconomyDefs::PieceDefs{}.productionInterval;
    static const std::array<float, 40> coinsPerSecondPerLevel;

    Engine::SpriteRenderer* spriteRenderer = nullptr;
    // The level as a number on a disc, shown with the level-numbers setting.
    Engine::GameObject* levelBadge = nullptr;
    Engine::SpriteRenderer* levelBadgeRenderer = nullptr;
    Engine::TextLabel* levelText = nullptr;

    int16_t Level() const { return level; }
    // Coins per second at the current level (0 for a level outside the table).
    float CoinsProduction() const;

    void SetLevel(int16_t value);
    void AnimateSpawn();
    void IncreaseLevel();
    void SetSortingOrder(int order);
    // Shows or hides the level number as the settings say.
    void RefreshLevelNumber();
    void RandomizeCoinProductionTimer();
    float CoinProductionTimer() const { return coinProductionTimer; }
    void SetCoinProductionTimer(float seconds) { coinProductionTimer = seconds; }

    void OnEnable() override;
    void Update() override;

private:
    void ProduceCoins();
    void KillTween();

    int16_t level = 0;
    float coinProductionTimer = coinProductionInterval;
    std::shared_ptr<Ostrel::Tweening::Tween> tween;
};

}  // namespace Ostrel::Games::Merge
