#pragma once

#include <array>
#include <cstddef>

namespace Ostrel::Games::Merge::EconomyFile {

// A number of the data file as its reader holds it before it narrows it to a field's type: whole, or a double.
struct Number {
    constexpr Number(unsigned long long value) : whole(true), u(value) {}
    constexpr Number(double value) : d(value) {}
    template <class T>
    constexpr T As() const {
        return whole ? static_cast<T>(u) : static_cast<T>(d);
    }
    bool whole = false;
    unsigned long long u = 0;
    double d = 0.0;
};

// A list of the data file as the field's array; a list of another length than the field's does not compile.
template <class T, std::size_t N>
constexpr std::array<T, N> As(const Number (&values)[N]) {
    std::array<T, N> a{};
    for (std::size_t i = 0; i < N; ++i) a[i] = values[i].template As<T>();
    return a;
}

}  // namespace Ostrel::Games::Merge::EconomyFile

// The numbers themselves, written from content/Data/economy.json while building.
#include "game/Definitions/EconomyFile.h"

namespace Ostrel::Games::Merge {

// The numbers of the economy, a content asset like the achievement definitions: the editor's data
// (content/Data/economy.json) fills it at start-up. The defaults are that file's numbers (written from it while
// building, EconomyFile), so a definition made in code plays the same game as the data.
struct EconomyDefs {
    struct ShopDefs {
        // Each purchase of a level makes it this much dearer.
        float priceFactor = EconomyFile::shop_priceFactor.As<float>();
        // The price of a level never bought.
        std::array<float, 40> initialPrices = EconomyFile::As<float>(EconomyFile::shop_initialPrices);
        bool operator==(const ShopDefs&) const = default;
    };
    struct PieceDefs {
        // Seconds between two productions of a piece.
        float productionInterval = EconomyFile::pieces_productionInterval.As<float>();
        // Coins per second of a piece, by level.
        std::array<float, 40> coinsPerSecond = EconomyFile::As<float>(EconomyFile::pieces_coinsPerSecond);
        bool operator==(const PieceDefs&) const = default;
    };
    struct LevelDefs {
        // Entry n: the points needed to go from level n to level n + 1.
        std::array<int, 35> points = EconomyFile::As<int>(EconomyFile::level_points);
        // The player level at which each tile opens, row-major from the top row.
        std::array<int, 40> tilesUnlockLevel = EconomyFile::As<int>(EconomyFile::level_tilesUnlockLevel);
        bool operator==(const LevelDefs&) const = default;
    };
    struct OfflineDefs {
        // Coins per second away, as a share of the board's production.
        float rate = EconomyFile::offline_rate.As<float>();
        // Time away beyond this earns nothing more (seconds).
        float capSeconds = EconomyFile::offline_capSeconds.As<float>();
        // Boxes dropped per second away (at most one per free tile).
        float boxesPerSecond = EconomyFile::offline_boxesPerSecond.As<float>();
        bool operator==(const OfflineDefs&) const = default;
    };
    struct BoxDefs {
        // The box button fills by itself at this share per second, and by this share a press.
        float fillPerSecond = EconomyFile::boxes_fillPerSecond.As<float>();
        float fillPerTap = EconomyFile::boxes_fillPerTap.As<float>();
        // Once this piece level is known, a dropped box is a surprise box with this chance.
        int surpriseFromPiece = EconomyFile::boxes_surpriseFromPiece.As<int>();
        float surpriseChance = EconomyFile::boxes_surpriseChance.As<float>();
        bool operator==(const BoxDefs&) const = default;
    };
    struct BoostDefs {
        // What one rewarded ad adds to the production boost, and the most that can be left (hours).
        double adHours = EconomyFile::boost_adHours.As<double>();
        double maxHours = EconomyFile::boost_maxHours.As<double>();
        bool operator==(const BoostDefs&) const = default;
    };
    struct RouletteDefs {
        // Surprise boxes hold, and their roulette upgrades up to, the highest piece known less this.
        int belowHighest = EconomyFile::roulette_belowHighest.As<int>();
        bool operator==(const RouletteDefs&) const = default;
    };
    struct AdsDefs {
        // Least number of seconds between two interstitial ads.
        float interstitialInterval = EconomyFile::ads_interstitialInterval.As<float>();
        bool operator==(const AdsDefs&) const = default;
    };

    ShopDefs shop;
    PieceDefs pieces;
    LevelDefs level;
    OfflineDefs offline;
    BoxDefs boxes;
    BoostDefs boost;
    RouletteDefs roulette;
    AdsDefs ads;

    bool operator==(const EconomyDefs&) const = default;

    // The shipped values, for code that runs without a game (a shop or a record made in a test).
    static const EconomyDefs& Defaults() {
        static const EconomyDefs defaults;
        return defaults;
    }
};

}  // namespace Ostrel::Games::Merge
