#include "game/GameData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/Platform/Clock.h"

namespace Ostrel::Games::Merge {

bool DoubleProductionData::IsActive() const { return Engine::Clock::UtcNow() < EndDate; }

namespace {

using Json = nlohmann::ordered_json;

// Writing: one function per record, keys in declaration order.

Json ToJson(const AchievementData& a) {
    return Json{{"Progress", a.Progress}, {"Milestone", a.Milestone}, {"Redeemed", a.Redeemed}};
}

Json ToJson(const ProgressData& p) {
    return Json{
        {"LevelProgress", p.LevelProgress},
        {"Level", p.Level},
        {"DiscoveredNewPieces", ToJson(p.DiscoveredNewPieces)},
        {"ReachedLevel", ToJson(p.ReachedLevel)},
        {"BoughtPieces", ToJson(p.BoughtPieces)},
        {"MergesDone", ToJson(p.MergesDone)},
        {"BoxTapped", ToJson(p.BoxTapped)},
        {"OpenedBoxes", ToJson(p.OpenedBoxes)},
        {"OpenedMysteryBoxes", ToJson(p.OpenedMysteryBoxes)},
        {"UpgradedPieces", ToJson(p.UpgradedPieces)},
        {"AchievementsCTA", p.AchievementsCTA},
    };
}

// JSON cannot hold an infinite or NaN balance; saving the nearest finite value keeps the player's fortune
// instead of losing it to a null.
float SavableCoins(float coins) {
    if (std::isnan(coins)) return 0.0f;
    return std::clamp(coins, -FLT_MAX, FLT_MAX);
}

Json ToJson(const GameData& d) {
    return Json{
        {"Tutorial", {{"State", static_cast<int32_t>(d.Tutorial.State)}}},
        {"Board", {{"Tiles", d.Board.Tiles}}},
        {"Progress", ToJson(d.Progress)},
        {"Economy", {{"Coins", SavableCoins(d.Economy.Coins)}}},
        {"Shop", {{"BoughtPieces", d.Shop.BoughtPieces}, {"HighestSeenPiece", d.Shop.HighestSeenPiece}}},
        {"Settings", {{"Sound", d.Settings.Sound}, {"Music", d.Settings.Music}}},
        {"DoubleProduction", {{"EndDate", d.DoubleProduction.EndDate}}},
        {"LastCloseDate", d.LastCloseDate},
        {"HighestPieceDiscovered", d.HighestPieceDiscovered},
        {"HighestFreeShopPiece", d.HighestFreeShopPiece},
    };
}

// Reading: lenient and without exceptions. A field whose value is absent or unusable keeps the new-game value
// it already holds, so one damaged field never costs the player the rest of the save.

template <std::integral Integer>
void Read(const Json& value, Integer& field);
void Read(const Json& value, bool& field);
void Read(const Json& value, float& field);
void Read(const Json& value, TutorialState& field);
template <std::integral Integer, std::size_t N>
void Read(const Json& value, std::array<Integer, N>& field);
void Read(const Json& value, TutorialData& r);
void Read(const Json& value, BoardData& r);
void Read(const Json& value, AchievementData& r);
void Read(const Json& value, ProgressData& r);
void Read(const Json& value, EconomyData& r);
void Read(const Json& value, ShopData& r);
void Read(const Json& value, SettingsData& r);
void Read(const Json& value, DoubleProductionData& r);
void Read(const Json& value, GameData& r);

template <class Field>
void ReadMember(const Json& object, const char* key, Field& field) {
    const auto it = object.find(key);
    if (it != object.end()) Read(*it, field);
}

template <std::integral Integer>
void Read(const Json& value, Integer& field) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<Integer>::max())) field = static_cast<Integer>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if (v >= std::numeric_limits<Integer>::min() && v <= std::numeric_limits<Integer>::max()) {
            field = static_cast<Integer>(v);
        }
    }
}

void Read(const Json& value, bool& field) {
    if (value.is_boolean()) field = value.get<bool>();
}

void Read(const Json& value, float& field) {
    if (!value.is_number()) return;
    // Beyond the float range the nearest float is the largest one; a plain conversion would be undefined.
    const auto v = value.get<double>();
    field = v > FLT_MAX ? FLT_MAX : v < -FLT_MAX ? -FLT_MAX : static_cast<float>(v);
}

// Only the seven known steps: the tutorial switches on the state, and an unknown one would leave it stuck.
// A step out of range therefore loads as a new game's, like any other unusable value.
void Read(const Json& value, TutorialState& field) {
    int32_t v = -1;
    Read(value, v);
    if (v >= static_cast<int32_t>(TutorialState::Intro) && v <= static_cast<int32_t>(TutorialState::Done)) {
        field = static_cast<TutorialState>(v);
    }
}

// Entries past the text's end keep their defaults, entries past N are dropped: readers index up to N - 1.
template <std::integral Integer, std::size_t N>
void Read(const Json& value, std::array<Integer, N>& field) {
    if (!value.is_array()) return;
    const std::size_t count = std::min(value.size(), N);
    for (std::size_t i = 0; i < count; ++i) Read(value[i], field[i]);
}

// A record given as anything but an object keeps all its defaults.

void Read(const Json& value, TutorialData& r) {
    if (value.is_object()) ReadMember(value, "State", r.State);
}

void Read(const Json& value, BoardData& r) {
    if (value.is_object()) ReadMember(value, "Tiles", r.Tiles);
}

void Read(const Json& value, AchievementData& r) {
    if (!value.is_object()) return;
    ReadMember(value, "Progress", r.Progress);
    ReadMember(value, "Milestone", r.Milestone);
    ReadMember(value, "Redeemed", r.Redeemed);
}

void Read(const Json& value, ProgressData& r) {
    if (!value.is_object()) return;
    ReadMember(value, "LevelProgress", r.LevelProgress);
    ReadMember(value, "Level", r.Level);
    ReadMember(value, "DiscoveredNewPieces", r.DiscoveredNewPieces);
    ReadMember(value, "ReachedLevel", r.ReachedLevel);
    ReadMember(value, "BoughtPieces", r.BoughtPieces);
    ReadMember(value, "MergesDone", r.MergesDone);
    ReadMember(value, "BoxTapped", r.BoxTapped);
    ReadMember(value, "OpenedBoxes", r.OpenedBoxes);
    ReadMember(value, "OpenedMysteryBoxes", r.OpenedMysteryBoxes);
    ReadMember(value, "UpgradedPieces", r.UpgradedPieces);
    ReadMember(value, "AchievementsCTA", r.AchievementsCTA);
}

void Read(const Json& value, EconomyData& r) {
    if (value.is_object()) ReadMember(value, "Coins", r.Coins);
}

void Read(const Json& value, ShopData& r) {
    if (!value.is_object()) return;
    ReadMember(value, "BoughtPieces", r.BoughtPieces);
    ReadMember(value, "HighestSeenPiece", r.HighestSeenPiece);
}

void Read(const Json& value, SettingsData& r) {
    if (!value.is_object()) return;
    ReadMember(value, "Sound", r.Sound);
    ReadMember(value, "Music", r.Music);
}

void Read(const Json& value, DoubleProductionData& r) {
    if (value.is_object()) ReadMember(value, "EndDate", r.EndDate);
}

void Read(const Json& value, GameData& r) {
    if (!value.is_object()) return;
    ReadMember(value, "Tutorial", r.Tutorial);
    ReadMember(value, "Board", r.Board);
    ReadMember(value, "Progress", r.Progress);
    ReadMember(value, "Economy", r.Economy);
    ReadMember(value, "Shop", r.Shop);
    ReadMember(value, "Settings", r.Settings);
    ReadMember(value, "DoubleProduction", r.DoubleProduction);
    ReadMember(value, "LastCloseDate", r.LastCloseDate);
    ReadMember(value, "HighestPieceDiscovered", r.HighestPieceDiscovered);
    ReadMember(value, "HighestFreeShopPiece", r.HighestFreeShopPiece);
}

}  // namespace

std::string ToJsonText(const GameData& data) { return Utils::WriteJsonText(ToJson(data)); }

Utils::JsonReadResult FromJsonText(std::string_view text, GameData& data) noexcept {
    const Json j = Json::parse(text.begin(), text.end(), /*callback=*/nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return Utils::JsonReadResult::NotJson;
    if (!j.is_object()) return Utils::JsonReadResult::NotObject;
    data = GameData{};
    Read(j, data);
    return Utils::JsonReadResult::Read;
}

}  // namespace Ostrel::Games::Merge
