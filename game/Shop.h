#pragma once

#include <array>

#include "game/GameData.h"

namespace Ostrel::Games::Merge {

// Prices the pieces on sale and carries out purchases; each purchase of a level makes it 15% dearer.
class Shop {
public:
    static constexpr float priceMultiplier = 1.15f;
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
