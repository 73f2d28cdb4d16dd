#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "game/GameData.h"

namespace Ostrel::Games::Merge {

// Moving a game to another device without an account: the save code that carries it, reading one as the untrusted
// text it is, and the game an import replaced, kept so that it can be brought back once.
class SaveTransfer {
public:
    // The code's format. Version 1: {"Saved": UTC file time of the export, "Game": the saved record}.
    static constexpr int Version = 1;

    // Brings a code's record from version From to From + 1, in place. Every format change adds one, so a code of
    // any earlier version is read through the steps after it.
    struct Migration {
        int From;
        void (*Step)(nlohmann::ordered_json& record);
    };
    // The shipped steps (none before version 2).
    static std::span<const Migration> Migrations();

    struct Contents {
        GameData Game;
        int64_t Saved = 0;  // when the code was made
    };

    static std::string MakeCode(const GameData& game, int64_t savedAt);
    // Nothing when the code is read into out, else why it was refused (out is then unspecified). The game is read
    // by ReadOutsideRecord, as the console's import reads one.
    static std::optional<std::string> ReadCode(std::string_view code, Contents& out);
    // The same with other steps and another newest version (a later format, in the tests).
    static std::optional<std::string> ReadCode(std::string_view code, Contents& out,
                                               std::span<const Migration> migrations, int newestVersion);

    // What the player is shown before the game is replaced: level, highest piece, coins and when it was saved.
    static std::string Preview(const Contents& contents);

    // The game an import replaces goes aside, under the store's own cipher and seal, replacing any kept before.
    static void KeepPrevious(const GameData& current);
    static bool HasPrevious();
    // The kept game, taken out of the store (so it comes back once); nothing when none is kept or it is unreadable.
    static std::optional<GameData> TakePrevious();
    static void ForgetPrevious();

    // Stores an imported game as the saved state. Its last close becomes the import's moment: the time between
    // the export and the import was spent on the other device, and pays no offline earnings here.
    static bool StoreImported(GameData game, int64_t now);

    static std::string PreviousKey();
    static std::string PreviousSealKey();
};

}  // namespace Ostrel::Games::Merge
