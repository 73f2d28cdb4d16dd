#pragma once

#include <array>

#include "game/Definitions/EconomyDefs.h"
#include "game/GameData.h"

namespace Ostrel::Games::Merge {

// Prices the pieces on sale and carries out purchases; each purchase of a level makes it dearer by the
// economy's price factor.
class Shop {
public:
    // The shipped economy's (EconomyDefs), for code that runs without a game; the shop reads the game's.
    static constexpr float priceMultiplier = EconomyDefs::ShopDefs{}.priceFactor;
    static const std::array<float, 40> piecesInitialPrice;

    explicit Shop(ShopData& data);

    ShopData& Data() { return *data; }
    float GetCurrentPrice(int pieceLevel) const;
    bool IsUnlocked(int pieceLevel) const;
    int HighestPieceUnlocked() const;
    bool IsNew(int pieceLevel) const;
    void RefreshHighestSeenPiece();
    bool CanPayCurrentPrice(int pieceLevel) const;
    void Buy(int pieceLevel);

private:
    static bool InRange(int pieceLevel) { return pieceLevel >= 0 && pieceLevel < 40; }

    ShopData* data;
    std::array<float, 40> currentPrices{};
};

}  // namespace Ostrel::Games::Merge
