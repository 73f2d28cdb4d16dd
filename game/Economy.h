#pragma once

#include "game/GameData.h"

namespace Ostrel::Games::Merge {

// Owns the coin balance: every change goes through AddCoins and shows on the HUD at once.
class Economy {
public:
    explicit Economy(EconomyData& data);

    EconomyData& Data() { return *data; }
    // Adds (or, negative, spends) coins unchanged; callers that spend check the balance first.
    void AddCoins(float coins);
    void SetUICoins();

private:
    EconomyData* data;
};

}  // namespace Ostrel::Games::Merge
