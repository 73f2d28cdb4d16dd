/*
 * Turns a game into a text code and back, and keeps one replaced game aside in PlayerPrefs.
 * MakeCode wraps game and date as JSON and packs it; ReadCode undoes that, lifts older records to
 * the newest version, checks them and only then fills the caller's Contents. KeepPrevious and
 * TakePrevious share two keys, one for the encrypted game and one for its seal. StoreImported does
 * not set the old game aside, so KeepPrevious has to come first.
 */
#include "game/SaveTransfer.h"

#include <array>
#include <cmath>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/Core/Application.h"
#include "engine/Platform/Clock.h"
#include "engine/Platform/PlayerPrefs.h"
#include "game/UI/UIBoard.h"
#include "ostrel/Persistence/EncryptionHelper.h"
#include "ostrel/Persistence/JsonSerialization.h"
#include "ostrel/Persistence/SaveCode.h"

namespace Ostrel::Games::Merge {

namespace {

using Json = nlohmann::ordered_json;

// Years 1601 to 9999, the range the clock keeps to.
constexpr int64_t LatestDate = 2'650'467'743'990'000'000;

// Empty while Version is 1, since ReadCode's loop then takes no turn. Raising Version to 2 needs
// an entry with From 1, or version 1 codes are refused.
constexpr std::array<SaveTransfer::Migration, 0> ShippedMigrations{};

std::string DateText(int64_t fileTime) {
    // Rounds down because the cast cuts towards zero: half a second before 1970 is -0.5, which
    // would otherwise become 0 and show as 1970.
    const auto seconds = static_cast<std::time_t>(std::floor(Engine::Clock::ToUnixSeconds(fileTime)));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

}  // namespace

std::span<const SaveTransfer::Migration> SaveTransfer::Migrations() {
    return ShippedMigrations;
}

std::string SaveTransfer::MakeCode(const GameData& game, int64_t savedAt) {
    std::string record = "{\"Saved\":" + std::to_string(savedAt) + ",\"Game\":";
    record.append(ToJsonText(game)).push_back('}');
    return Utils::SaveCode::Pack(Version, record);
}

std::optional<std::string> SaveTransfer::ReadCode(std::string_view code, Contents& out) {
    return ReadCode(code, out, Migrations(), Version);
}

std::optional<std::string> SaveTransfer::ReadCode(std::string_view code, Contents& out,
                                                  std::span<const Migration> migrations, int newestVersion) {
    Utils::SaveCode::Unpacked unpacked;
    if (const Utils::SaveCodeStatus status = Utils::SaveCode::Unpack(code, newestVersion, unpacked);
        status != Utils::SaveCodeStatus::Ok)
        return std::string(Utils::Describe(status));
    // With exceptions off, broken text parses to a discarded value, which is not an object, so the
    // next test catches both cases.
    Json record = Json::parse(unpacked.Record, nullptr, /*allow_exceptions=*/false);
    if (!record.is_object()) return std::string("the code's record is not a JSON object");
    // A version 1 code read with newestVersion 3 needs the steps From 1 and From 2, in that order;
    // a gap refuses the code.
    for (int version = unpacked.Version; version < newestVersion; ++version) {
        const Migration* step = nullptr;
        for (const Migration& m : migrations)
            if (m.From == version) step = &m;
        if (!step) return "a code of version " + std::to_string(version) + " can no longer be read";
        step->Step(record);
        if (!record.is_object()) return std::string("the code's record is not a JSON object");
    }
    const auto saved = record.find("Saved");
    // The type is tested before get, which throws on a non-number. An unsigned value too large for
    // int64_t turns negative in get and fails the test against 0.
    if (saved == record.end() || !saved->is_number_integer() || saved->get<int64_t>() < 0 ||
        saved->get<int64_t>() > LatestDate)
        return std::string("Saved (not a date)");
    const auto game = record.find("Game");
    if (game == record.end() || !game->is_object()) return std::string("Game (not an object)");
    Contents contents;
    contents.Saved = saved->get<int64_t>();
    if (std::optional<std::string> problem = ReadOutsideRecord(game->dump(), contents.Game)) return problem;
    out = std::move(contents);
    return std::nullopt;
}

std::string SaveTransfer::Preview(const Contents& contents) {
    return "Level " + std::to_string(contents.Game.Progress.Level) + "\nHighest piece " +
           std::to_string(contents.Game.HighestPieceDiscovered) + "\n" +
           UIBoard::FormatMoney(contents.Game.Economy.Coins) + " coins\nSaved " + DateText(contents.Saved);
}

std::string SaveTransfer::PreviousKey() {
    return Utils::JsonSerialization::ValueKey() + ".previous";
}

std::string SaveTransfer::PreviousSealKey() {
    return PreviousKey() + ".hmac";
}

void SaveTransfer::KeepPrevious(const GameData& current) {
    std::string value = Utils::EncryptionHelper::Encrypt(ToJsonText(current));
    // The seal covers the encrypted text, so it is computed before value is moved away.
    // HasPrevious looks at the game's key alone, which is therefore written last.
    Engine::PlayerPrefs::SetString(PreviousSealKey(), Utils::EncryptionHelper::Seal(value));
    Engine::PlayerPrefs::SetString(PreviousKey(), std::move(value));
}

bool SaveTransfer::HasPrevious() {
    return Engine::PlayerPrefs::HasKey(PreviousKey());
}

std::optional<GameData> SaveTransfer::TakePrevious() {
    const std::string value = Engine::PlayerPrefs::GetString(PreviousKey());
    const std::string seal = Engine::PlayerPrefs::GetString(PreviousSealKey());
    // Deletes both keys before the checks, so a copy that fails them is gone too.
    ForgetPrevious();
    if (value.empty() || !Utils::EncryptionHelper::CheckSeal(value, seal)) return std::nullopt;
    const std::optional<std::string> text = Utils::EncryptionHelper::Decrypt(value);
    GameData game;
    if (!text || ReadOutsideRecord(*text, game)) return std::nullopt;
    return game;
}

void SaveTransfer::ForgetPrevious() {
    Engine::PlayerPrefs::DeleteKey(PreviousKey());
    Engine::PlayerPrefs::DeleteKey(PreviousSealKey());
}

bool SaveTransfer::StoreImported(GameData game, int64_t now) {
    game.LastCloseDate = now;
    return Utils::JsonSerialization::SaveJSON(game);
}

}  // namespace Ostrel::Games::Merge
