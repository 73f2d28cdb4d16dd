#pragma once

#include <array>

namespace Ostrel::Games::Merge {

// The numbers of the economy, a content asset like the achievement definitions: the editor's data
// (content/Data/economy.json) fills it at start-up. The defaults here are the shipped values, so a
// definition made in code plays the same game as the data.
struct EconomyDefs {
    struct ShopDefs {
        // Each purchase of a level makes it this much dearer.
        float priceFactor = 1.15f;
        // The price of a level never bought.
        std::array<float, 40> initialPrices = {
            0.0f,
            0.0f,
            1000.0f,
            4500.0f,
            12600.0f,
            35280.0f,
            98784.0f,
            276595.0f,
            774467.0f,
            2168506.0f,
            6071818.0f,
            17001090.0f,
            47603052.0f,
            133288544.0f,
            373207936.0f,
            1044982208.0f,
            2925950208.0f,
            8192660480.0f,
            22939449344.0f,
            64230457344.0f,
            179845283840.0f,
            503566794752.0f,
            1409986985984.0f,
            3947963613184.0f,
            11054297907200.0f,
            30952034140160.0f,
            86665695592448.0f,
            242663957725184.0f,
            679459061497856.0f,
            1902485425881088.0f,
            5326958816657408.0f,
            14915485116137472.0f,
            41763360043171840.0f,
            116937408120881152.0f,
            327424735866519552.0f,
            916789287914045440.0f,
            2567010006159327232.0f,
            7187627907294953472.0f,
            20125357480718893056.0f,
            56351000066403598336.0f,
        };
        bool operator==(const ShopDefs&) const = default;
    };
    struct PieceDefs {
        // Seconds between two productions of a piece.
        float productionInterval = 2.5f;
        // Coins per second of a piece, by level.
        std::array<float, 40> coinsPerSecond = {
            0.0f,           0.48f,          1.6f,           4.8f,           12.0f,          25.6f,          52.0f,
            108.0f,         220.0f,         448.0f,         960.0f,         2000.0f,        4080.0f,        8200.0f,
            16600.0f,       33600.0f,       68000.0f,       144000.0f,      304000.0f,      640000.0f,      1400000.0f,
            2920000.0f,     5960000.0f,     12000000.0f,    24240000.0f,    48600000.0f,    98280000.0f,    197360000.0f,
            400000000.0f,   800000000.0f,   1652000000.0f,  4000000000.0f,  8080000000.0f,  16640000000.0f, 35200000000.0f,
            70560000000.0f, 144320000000.0f, 292000000000.0f, 616000000000.0f, 1272000000000.0f,
        };
        bool operator==(const PieceDefs&) const = default;
    };
    struct LevelDefs {
        // Entry n: the points needed to go from level n to level n + 1.
        std::array<int, 35> points = {
            0,    40,   46,   74,   110,  155,  210,  276,  354,  445,  550,  670,  806,  959,  1130, 1320, 1530, 1761,
            2014, 2290, 2590, 2915, 3266, 3644, 4050, 4485, 4950, 5446, 5974, 6535, 7130, 7760, 8426, 9129, 9870};
        // The player level at which each tile opens, row-major from the top row.
        std::array<int, 40> tilesUnlockLevel = {
            29, 27, 26, 28, 30,  //
            19, 9,  8,  10, 20,  //
            16, 3,  2,  4,  12,  //
            14, 1,  1,  1,  11,  //
            15, 1,  1,  1,  13,  //
            18, 6,  5,  7,  17,  //
            24, 22, 21, 23, 25,  //
            34, 32, 31, 33, 35,
        };
        bool operator==(const LevelDefs&) const = default;
    };
    struct OfflineDefs {
        // Coins per second away, as a share of the board's production.
        float rate = 0.1f;
        // Time away beyond this earns nothing more (seconds).
        float capSeconds = 10800.0f;
        // Boxes dropped per second away (at most one per free tile).
        float boxesPerSecond = 0.1f;
        bool operator==(const OfflineDefs&) const = default;
    };
    struct BoxDefs {
        // The box button fills by itself at this share per second, and by this share a press.
        float fillPerSecond = 0.1f;
        float fillPerTap = 0.1f;
        // Once this piece level is known, a dropped box is a surprise box with this chance.
        int surpriseFromPiece = 7;
        float surpriseChance = 0.1f;
        bool operator==(const BoxDefs&) const = default;
    };
    struct BoostDefs {
        // What one rewarded ad adds to the production boost, and the most that can be left (hours).
        double adHours = 1.0;
        double maxHours = 3.0;
        bool operator==(const BoostDefs&) const = default;
    };
    struct RouletteDefs {
        // Surprise boxes hold, and their roulette upgrades up to, the highest piece known less this.
        int belowHighest = 4;
        bool operator==(const RouletteDefs&) const = default;
    };
    struct AdsDefs {
        // Least number of seconds between two interstitial ads.
        float interstitialInterval = 60.0f;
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
