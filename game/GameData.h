#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/Definitions/EconomyDefs.h"
#include "game/TutorialState.h"
#include "ostrel/Persistence/JsonSerialization.h"

namespace Ostrel::Games::Merge {

// The whole saved state of a player's game. Controllers work on these records in place, never on copies,
// so that a save writes the live values. The field names are the JSON keys and their order the key order.
// Dates are UTC file times (100 ns ticks since 1601-01-01); 0 means never.

struct TutorialData {
    TutorialState State = TutorialState::Intro;

    bool operator==(const TutorialData&) const = default;
};

struct BoardData {
    static constexpr std::size_t TileCount = 40;

    // Entry i is the tile at row i / 5, column i % 5, row 0 at the top. Codes: <= 0 empty, 1..99 a piece of
    // that level, 100/200/300 + L a NORMAL/SHOP/SURPRISE box holding level L, 400 and above empty.
    std::array<int16_t, TileCount> Tiles{};

    bool operator==(const BoardData&) const = default;
};

struct AchievementData {
    int32_t Progress = 0;
    int32_t Milestone = 0;  // milestones reached, 0..3
    int32_t Redeemed = 0;   // rewards claimed, 0..3

    bool operator==(const AchievementData&) const = default;
};

struct ProgressData {
    int32_t LevelProgress = 1;
    int32_t Level = 1;
    AchievementData DiscoveredNewPieces;
    AchievementData ReachedLevel;
    AchievementData BoughtPieces;
    AchievementData MergesDone;
    AchievementData BoxTapped;
    AchievementData OpenedBoxes;
    AchievementData OpenedMysteryBoxes;
    AchievementData UpgradedPieces;
    bool AchievementsCTA = false;

    bool operator==(const ProgressData&) const = default;
};

struct EconomyData {
    float Coins = 0.0f;

    bool operator==(const EconomyData&) const = default;
};

struct ShopData {
    static constexpr std::size_t PieceLevelCount = 40;

    // Purchases per piece level.
    std::array<int32_t, PieceLevelCount> BoughtPieces{};
    int32_t HighestSeenPiece = 0;

    bool operator==(const ShopData&) const = default;
};

struct SettingsData {
    bool Sound = true;
    bool Music = true;
    // The accessibility section's settings. Motion follows the device's "reduce motion" until the player picks.
    enum MotionChoice : int32_t { MotionAsDevice = 0, MotionReduced = 1, MotionFull = 2 };
    bool LevelNumbers = false;
    int32_t Motion = MotionAsDevice;
    int32_t TextSize = 100;  // percent of every label's size
    bool Vibration = true;

    // The text sizes the settings offer, in the order the switch steps through them.
    static constexpr int32_t TextSizes[] = {100, 125, 150};

    bool operator==(const SettingsData&) const = default;
};

struct DoubleProductionData {
    int64_t EndDate = 0;

    // The most boost time that can be left, in seconds, in the shipped economy (EconomyDefs; the game counts with
    // its own). More is only possible after the clock was set back.
    static constexpr double MaxSecondsLeft = EconomyDefs::BoostDefs{}.maxHours * 3600.0;

    // The end as the game counts it at UTC moment now: never more than MaxSecondsLeft ahead.
    int64_t EffectiveEndDate(int64_t now) const;
    // Cuts a boost that would run for more than MaxSecondsLeft back to that, then tells whether it runs now
    // (by the engine's clock). Every reader goes through here, so a clock set back never buys years of boost.
    bool IsActive();
    // Seconds left of the boost now, between 0 and MaxSecondsLeft (cut back as IsActive does).
    double SecondsLeft();

    bool operator==(const DoubleProductionData&) const = default;
};

struct GameData {
    TutorialData Tutorial;
    BoardData Board;
    ProgressData Progress;
    EconomyData Economy;
    ShopData Shop;
    SettingsData Settings;
    DoubleProductionData DoubleProduction;
    int64_t LastCloseDate = 0;
    int32_t HighestPieceDiscovered = 0;
    int32_t HighestFreeShopPiece = 1;

    bool operator==(const GameData&) const = default;
};

// The saved form of a GameData: compact JSON, keys in declaration order.
std::string ToJsonText(const GameData& data);
namespace detail {
// The same text made through a JSON tree: the reference that ToJsonText's direct writing is tested against.
std::string ToJsonTextThroughTree(const GameData& data);
}  // namespace detail

// Reads a saved text into data. A text that is a JSON object always loads: a missing key, a value of the
// wrong type or out of its type's range (for the balance: past the largest float) gives that field the new-game
// value; arrays are cut or padded to 40.
// Otherwise data is left as it was and the result says why. notes lists every field that was defaulted and, as
// damage, those whose value was of no use and records with a key that names no field where one is missing.
Utils::JsonReadResult FromJsonText(std::string_view text, GameData& data, Utils::JsonReadNotes& notes) noexcept;
Utils::JsonReadResult FromJsonText(std::string_view text, GameData& data) noexcept;

// Reads a record that comes from outside the game (the console's import, a save code, the kept previous game)
// through FromJsonText, but strictly: the text must be a JSON object, every field it gives must be one the store's
// reader takes, and the balance must not be below zero, as no play runs into debt. A missing field starts as in a
// new game. On success nothing; otherwise what is wrong, and data is unspecified.
std::optional<std::string> ReadOutsideRecord(std::string_view text, GameData& data);

// Brings every value that no play can reach (a hand-edited or damaged save) to the nearest one that it can, so
// that counters, levels and dates stay in the ranges the game computes with. Returns what was changed.
std::vector<std::string> ClampToReachable(GameData& data);

}  // namespace Ostrel::Games::Merge
