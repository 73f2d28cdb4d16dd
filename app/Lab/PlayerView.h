#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/TileCode.h"

namespace App::Lab {

class Finger;

// What the player sees on the screen when it decides what to do next: the board, the HUD's figures, which
// buttons its finger could press now, and what the open shop and achievements screens offer. A plain
// record, so that a strategy can be tried on a made-up screen.
struct PlayerView {
    static constexpr int Tiles = 40;
    static constexpr int Levels = 40;
    static constexpr int Achievements = 8;

    // Tile codes as the save has them: 0 empty, 1 to 99 a piece of that level, 100/200/300 + L a box.
    std::array<int16_t, Tiles> tiles{};
    std::array<bool, Tiles> shown{};
    // A box that has landed and opens on a tap.
    std::array<bool, Tiles> boxReady{};
    bool tilesFull = false;
    bool canMerge = true;

    float coins = 0.0f;
    float production = 0.0f;  // coins per second, without the boost
    int level = 1;
    int highestPiece = 0;
    double boostSecondsLeft = 0.0;

    // The shop as its slots show it (meaningful for levels 2 to 35).
    std::array<bool, Levels> onSale{};
    std::array<float, Levels> price{};
    // The slot whose piece is offered free for an ad, 0 for none.
    int freeEggLevel = 0;
    // Rewards waiting on the achievements screen, in its order.
    std::array<bool, Achievements> claimable{};
    // A surprise box's roulette: the level shown and whether an ad could still raise it.
    int surpriseLevel = 0;
    bool surpriseCanUpgrade = false;
    // The amount the offline earnings popup offers.
    float offlineEarnings = 0.0f;

    // A full-screen ad of the ad network covers the game; a rewarded one has been watched to its end (an
    // interstitial may be closed at once).
    bool adShowing = false;
    bool adWatched = false;
    // The ad network's consent form is up.
    bool consentForm = false;
    // Screens over the board, by class name ("UIShop", "UIInfoPopup", ...).
    std::vector<std::string> openScreens;
    // Buttons (widget paths) that a finger would reach right now.
    std::vector<std::string> touchable;

    bool IsOpen(const std::string& screen) const;
    bool CanTouch(const std::string& path) const;
    bool IsPiece(int tile) const { return Ostrel::Games::Merge::TileCode{tiles[tile]}.IsPiece(); }
    bool IsBox(int tile) const { return Ostrel::Games::Merge::TileCode{tiles[tile]}.IsBox(); }
    int FreeTiles() const;

    // The ad network's buttons.
    static const char* const AdCloseButton;
    static const char* const ConsentAcceptButton;
    // Paths of the buttons that change with a slot.
    static std::string BuyButton(int level);
    static std::string FreeButton(int level);
    static std::string RewardButton(int achievement);

    // Reads the running game's screen; the finger tells which buttons it could reach.
    static PlayerView Look(const Finger& finger);
};

}  // namespace App::Lab
