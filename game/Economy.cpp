/*
 * Works directly on the coins of the saved record, so nothing is copied back before a save, then
 * refreshes the HUD.
 */
#include "game/Economy.h"

#include "game/Game.h"
#include "game/UI/UIBoard.h"

namespace Ostrel::Games::Merge {

Economy::Economy(EconomyData& record) : data(&record) {
    SetUICoins();
}

void Economy::AddCoins(float coins) {
    data->Coins += coins;
    SetUICoins();
}

void Economy::SetUICoins() {
    if (Merge::UIBoard* hud = Game::UIBoard()) hud->SetMoney(data->Coins);
}

}  // namespace Ostrel::Games::Merge
