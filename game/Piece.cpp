/*
 * Keeps a piece's level, picture and draw order in step, and pays out coins on a countdown that
 * Update runs. Levelling up goes through SetLevel, records a first discovery, then plays a scale
 * tween and a floating text from a pool; a payout ends with the same kind of feedback. Spawning,
 * levelling up and paying all animate the scale of the same object and share one tween handle, so
 * each calls KillTween before starting its own.
 */
#include "game/Piece.h"

#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Core/Random.h"
#include "engine/Core/Time.h"
#include "game/Board.h"
#include "game/Economy.h"
#include "game/Game.h"
#include "game/Progress.h"
#include "game/Tile.h"
#include "game/TweenedText.h"
#include "game/UI/UIBoard.h"
#include "game/UI/UINewPiece.h"
#include "game/UI/UIShop.h"
#include "ostrel/Audio/AudioManager.h"
#include "ostrel/Tweening/OstrelTween.h"

namespace Ostrel::Games::Merge {

using Ostrel::Tweening::EasingType;
using Ostrel::Tweening::OstrelTween;

const std::array<float, 40> Piece::coinsPerSecondPerLevel = EconomyDefs::PieceDefs{}.coinsPerSecond;

float Piece::CoinsProduction() const {
    const auto& perLevel = Game::EconomyDefs().pieces.coinsPerSecond;
    return level >= 0 && level < static_cast<int>(perLevel.size()) ? perLevel[static_cast<size_t>(level)] : 0.0f;
}

void Piece::SetLevel(int16_t value) {
    level = value;
    const auto& pieces = Game::Sprites().Pieces();
    // Saved codes above the last picture still load; such a piece simply has no picture.
    const bool known = value >= 0 && static_cast<size_t>(value) < pieces.size();
    if (spriteRenderer) spriteRenderer->SetSprite(known ? pieces[static_cast<size_t>(value)].Sprite : nullptr);
    GetTransform()->SetLocalPosition({0.0f, known ? pieces[static_cast<size_t>(value)].OffsetY : 0.0f, 0.0f});
    if (levelText) levelText->SetText(std::to_string(value));
    RefreshLevelNumber();
    // A piece placed before its level was set (a spawn) must not keep the order of the level it had before.
    if (Board::DraggingPiece == this) return;
    // The order is refreshed only if the parent tile already counts this piece as its own. A
    // dragged piece has returned above and keeps its present order.
    if (const Engine::Transform* parent = GetTransform()->Parent())
        if (const Tile* tile = parent->GetGameObject()->GetComponent<Tile>(); tile && tile->Piece() == this)
            SetSortingOrder(Tile::PieceSortingOrder(tile->Row(), value));
}

void Piece::KillTween() {
    // The completion action clears the handle, so work on a copy.
    if (auto running = tween) running->Kill(true);
}

void Piece::AnimateSpawn() {
    KillTween();
    const float from = Game::Moving(0.6f, 1.0f);
    // Set before the tween starts, so the piece waits out the 0.2 second delay at its starting
    // size.
    GetTransform()->SetLocalScale({from, from, from});
    tween = OstrelTween::TweenScale(GetGameObject(), 1.0f, 0.15f)
                ->SetDelay(0.2f)
                ->SetEasing(EasingType::OutQuad)
                ->OnComplete([this] { tween = nullptr; });
}

void Piece::IncreaseLevel() {
    SetLevel(static_cast<int16_t>(level + 1));
    // The level is already the new one here. With a record of 5, the first piece to reach 6 opens
    // the popup and raises the record; the next one finds 6 < 6 false.
    if (Game::HighestPieceDiscovered() < level) {
        if (Merge::UINewPiece* popup = Game::UINewPiece()) popup->Show(level);
        Game::SetHighestPieceDiscovered(level);
        if (Merge::UIBoard* hud = Game::UIBoard()) hud->CheckShopButtonActivation();
        Game::Progress().OnNewPieceDiscovered();
    }
    KillTween();
    tween = OstrelTween::TweenScale(GetGameObject(), Game::Moving(1.2f, 1.0f), 0.2f)
                ->SetEasing(Game::AnimationCurves().PieceIncreaseLevel())
                ->OnComplete([this] { tween = nullptr; });

    TweenedText* text = Game::PoolTweenedTexts().Spawn();
    if (!text) return;
    // A parked text still hangs under the pool's hidden holder, so it would stay invisible without
    // a new parent.
    text->GetTransform()->SetParent(Game::Board()->GetTransform(), false);
    text->GetTransform()->SetPosition(GetTransform()->Position());
    // Shows the points that Progress::OnNewPiece adds for a piece of this level: going from 3 to 4
    // displays +3.
    text->Init("+" + std::to_string(level - 1), Engine::Color{1.0f, 1.0f, 1.0f, 1.0f},
               [text] { Game::PoolTweenedTexts().Despawn(text); });
}

void Piece::SetSortingOrder(int order) {
    if (spriteRenderer) spriteRenderer->SetSortingOrder(order);
    // Above its own piece, below the next row's pieces (100 orders a row).
    constexpr int badgeAbovePiece = 60;
    // A piece at order 300 has its disc at 360 and the number at 361, so the number is drawn over
    // the disc.
    if (levelBadgeRenderer) levelBadgeRenderer->SetSortingOrder(order + badgeAbovePiece);
    if (levelText) levelText->SetSortingOrder(order + badgeAbovePiece + 1);
}

void Piece::RefreshLevelNumber() {
    if (levelBadge) levelBadge->SetActive(Game::Settings().LevelNumbers);
}

void Piece::RandomizeCoinProductionTimer() {
    // A random starting point spreads the payouts, so pieces enabled together do not all pay in
    // the same frame.
    coinProductionTimer = Engine::Random::Range(0.0f, Game::EconomyDefs().pieces.productionInterval);
}

void Piece::OnEnable() {
    // Enabling restarts the full interval, so a random or restored timer has to be set afterwards.
    coinProductionTimer = Game::EconomyDefs().pieces.productionInterval;
}

void Piece::Update() {
    coinProductionTimer -= Engine::Time::DeltaTime();
    if (coinProductionTimer < 0.0f) {
        ProduceCoins();
        // Adding the interval keeps the overshoot: with 2.5 seconds, a timer at -0.02 goes on from
        // 2.48. One payout is made per frame at most, so after a very long frame the rest follow
        // in the next frames.
        coinProductionTimer += Game::EconomyDefs().pieces.productionInterval;
    }
}

void Piece::ProduceCoins() {
    const bool boosted = Game::DoubleProduction().IsActive();
    // One payout covers a whole interval: 4 coins a second over 2.5 seconds gives 10, or 20 when
    // boosted. The floating text shows the boosted amount.
    float coins = CoinsProduction() * Game::EconomyDefs().pieces.productionInterval;
    if (boosted) coins *= 2.0f;
    Game::Economy().AddCoins(coins);
    // Prices and affordability on an open shop follow the balance.
    if (Merge::UIShop* shop = Game::UIShop(); shop && shop->IsOpen()) shop->Refresh();
    KillTween();
    tween = OstrelTween::TweenScale(GetGameObject(), Game::Moving(1.1f, 1.0f), 0.2f)
                ->SetEasing(Game::AnimationCurves().PieceProduceCoins())
                ->OnComplete([this] { tween = nullptr; });

    if (TweenedText* text = Game::PoolTweenedTextCoins().Spawn()) {
        text->GetTransform()->SetParent(Game::Board()->GetTransform(), false);
        text->GetTransform()->SetPosition(GetTransform()->Position());
        text->Init("<sprite=0>" + UIBoard::FormatMoney(coins),
                   boosted ? Engine::Color{0.0f, 1.0f, 0.0f, 1.0f} : Engine::Color{1.0f, 1.0f, 1.0f, 1.0f},
                   [text] { Game::PoolTweenedTextCoins().Despawn(text); });
    }
    Ostrel::Audio::AudioManager::PlaySFX(Game::Sounds().CoinProduction(), 3);
}

}  // namespace Ostrel::Games::Merge
