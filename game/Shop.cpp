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

const std::array<float, 40> Shop::piecesInitialPrice = {
    0.0f,
    0.0f,
    1000.0f,
    4500.0f,
    12600.0f,
    35280.0f,
    98784.0f,
    276595.0f,
    774467.0f,
    2168506.0f,
    6071818.0f,
    17001090.0f,
    47603052.0f,
    133288544.0f,
    373207936.0f,
    1044982208.0f,
    2925950208.0f,
    8192660480.0f,
    22939449344.0f,
    64230457344.0f,
    179845283840.0f,
    503566794752.0f,
    1409986985984.0f,
    3947963613184.0f,
    11054297907200.0f,
    30952034140160.0f,
    86665695592448.0f,
    242663957725184.0f,
    679459061497856.0f,
    1902485425881088.0f,
    5326958816657408.0f,
    14915485116137472.0f,
    41763360043171840.0f,
    116937408120881152.0f,
    327424735866519552.0f,
    916789287914045440.0f,
    2567010006159327232.0f,
    7187627907294953472.0f,
    20125357480718893056.0f,
    56351000066403598336.0f,
};

Shop::Shop(ShopData& record) : data(&record) {
    for (size_t level = 0; level < currentPrices.size(); ++level)
        currentPrices[level] = Game::EconomyDefs().shop.initialPrices[level] * std::pow(Game::EconomyDefs().shop.priceFactor, static_cast<float>(data->BoughtPieces[level]));
}

float Shop::GetCurrentPrice(int pieceLevel) const {
    return InRange(pieceLevel) ? currentPrices[static_cast<size_t>(pieceLevel)] : 0.0f;
}

bool Shop::IsUnlocked(int pieceLevel) const { return pieceLevel < 3 || Game::HighestPieceDiscovered() - pieceLevel > 3; }

int Shop::HighestPieceUnlocked() const { return Game::HighestPieceDiscovered() - 4; }

bool Shop::IsNew(int pieceLevel) const { return data->HighestSeenPiece < pieceLevel; }

void Shop::RefreshHighestSeenPiece() { data->HighestSeenPiece = Game::HighestPieceDiscovered() - 4; }

bool Shop::CanPayCurrentPrice(int pieceLevel) const {
    return InRange(pieceLevel) && Game::Economy().Data().Coins >= currentPrices[static_cast<size_t>(pieceLevel)];
}

void Shop::Buy(int pieceLevel) {
    if (!InRange(pieceLevel)) {
        Engine::Log::Error("Shop::Buy: no piece level " + std::to_string(pieceLevel));
        return;
    }
    const auto level = static_cast<size_t>(pieceLevel);
    if (Game::Board()->TilesFull()) {
        Game::UIInfoPopup()->Show("Sorry!", "Not enough space");
        return;
    }
    Game::Economy().AddCoins(-currentPrices[level]);
    currentPrices[level] = currentPrices[level] * Game::EconomyDefs().shop.priceFactor;
    if (Merge::UIShop* screen = Game::UIShop()) screen->Refresh();
    Game::Board()->SpawnShopBoxInRandomEmptyTile(true, static_cast<int16_t>(pieceLevel));
    // Stops at the top of its type instead of wrapping into a negative count.
    if (data->BoughtPieces[level] < std::numeric_limits<int32_t>::max()) data->BoughtPieces[level] += 1;
    Game::Progress().OnPieceBought();
    Ostrel::Audio::AudioManager::PlaySFX(Game::Sounds().ShopBuyPiece());
}

}  // namespace Ostrel::Games::Merge
