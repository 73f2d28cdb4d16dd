/*
 * Derives each level's price from how often it was bought, and sells pieces. The constructor
 * rebuilds the prices from the counts in ShopData, and Buy moves price and count on together. Buy
 * tests neither coins nor unlocking, so callers ask CanPayCurrentPrice and IsUnlocked first.
 */
#include "game/Shop.h"

#include <cmath>
#include <limits>

#include "engine/Core/Log.h"
#include "game/Board.h"
#include "game/Economy.h"
#include "game/Game.h"
#include "game/Progress.h"
#include "game/UI/UIInfoPopup.h"
#include "game/UI/UIShop.h"
#include "ostrel/Audio/AudioManager.h"

namespace Ostrel::Games::Merge {

const std::array<float, 40> Shop::piecesInitialPrice = EconomyDefs::ShopDefs{}.initialPrices;

Shop::Shop(ShopData& record) : data(&record) {
    // An initial price of 100 with factor 1.5 and two purchases gives 100 * 1.5^2 = 225.
    for (size_t level = 0; level < currentPrices.size(); ++level)
        currentPrices[level] =
            Game::EconomyDefs().shop.initialPrices[level] *
            std::pow(Game::EconomyDefs().shop.priceFactor, static_cast<float>(data->BoughtPieces[level]));
}

float Shop::GetCurrentPrice(int pieceLevel) const {
    return InRange(pieceLevel) ? currentPrices[static_cast<size_t>(pieceLevel)] : 0.0f;
}

// With 7 as the highest piece discovered, level 3 is open (7 - 3 = 4) and level 4 is not (7 - 4 =
// 3).
bool Shop::IsUnlocked(int pieceLevel) const {
    return pieceLevel < 3 || Game::HighestPieceDiscovered() - pieceLevel > 3;
}

int Shop::HighestPieceUnlocked() const {
    return Game::HighestPieceDiscovered() - 4;
}

// Ignores locking: after a refresh at highest piece 7 the mark is 3, so level 4 counts as new
// while still locked.
bool Shop::IsNew(int pieceLevel) const {
    return data->HighestSeenPiece < pieceLevel;
}

void Shop::RefreshHighestSeenPiece() {
    data->HighestSeenPiece = Game::HighestPieceDiscovered() - 4;
}

bool Shop::CanPayCurrentPrice(int pieceLevel) const {
    return InRange(pieceLevel) && Game::Economy().Data().Coins >= currentPrices[static_cast<size_t>(pieceLevel)];
}

void Shop::Buy(int pieceLevel) {
    if (!InRange(pieceLevel)) {
        Engine::Log::Error("Shop::Buy: no piece level " + std::to_string(pieceLevel));
        return;
    }
    const auto level = static_cast<size_t>(pieceLevel);
    // Comes before the charge, so a full board costs nothing.
    if (Game::Board()->TilesFull()) {
        Game::UIInfoPopup()->Show("Sorry!", "Not enough space");
        return;
    }
    // Charged before the price rises, or the buyer would pay the next purchase's price.
    Game::Economy().AddCoins(-currentPrices[level]);
    currentPrices[level] = currentPrices[level] * Game::EconomyDefs().shop.priceFactor;
    if (Merge::UIShop* screen = Game::UIShop()) screen->Refresh();
    Game::Board()->SpawnShopBoxInRandomEmptyTile(true, static_cast<int16_t>(pieceLevel));
    // Stops at the top of its type instead of wrapping into a negative count.
    if (data->BoughtPieces[level] < std::numeric_limits<int32_t>::max()) data->BoughtPieces[level] += 1;
    Game::Progress().OnPieceBought();
    Game::MarkDirty();
    Ostrel::Audio::AudioManager::PlaySFX(Game::Sounds().ShopBuyPiece());
}

}  // namespace Ostrel::Games::Merge
