// The economy's numbers as content data: the shipped data plays today's game, and a document that names,
// types or ranges a number wrongly is refused with the key at fault and changes nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/EconomyReader.h"
#include "content/GameContent.h"
#include "game/Board.h"
#include "game/GameData.h"
#include "game/Piece.h"
#include "game/Progress.h"
#include "game/Shop.h"
#include "game/ThirdParties/AdsController.h"
#include "game/UI/UIDoubleProduction.h"

namespace {

namespace Merge = Ostrel::Games::Merge;
using Content::EconomyReader;
using nlohmann::json;

// The same figures exist in up to three places: the shipped data, the defaults of EconomyDefs and
// the constants of the game's classes. This test ties them together, so a figure changed in one
// place must be changed in the others too.
TEST(EconomyData, TheShippedDataIsTodaysConstants) {
    const Merge::EconomyDefs& data = Content::GameContent::Get().economy;
    EXPECT_EQ(data, Merge::EconomyDefs{});
    EXPECT_EQ(data.shop.priceFactor, Merge::Shop::priceMultiplier);
    EXPECT_EQ(data.shop.initialPrices, Merge::Shop::piecesInitialPrice);
    EXPECT_EQ(data.pieces.coinsPerSecond, Merge::Piece::coinsPerSecondPerLevel);
    EXPECT_EQ(data.pieces.productionInterval, Merge::Piece::coinProductionInterval);
    EXPECT_EQ(data.level.points, Merge::Progress::levelPoints);
    EXPECT_EQ(data.level.tilesUnlockLevel, Merge::Board::tilesUnlockLevel);
    // The data counts the boost in hours and the classes count it in seconds, hence the factor
    // 3600: an adHours of 2 would mean 7200 seconds.
    EXPECT_EQ(data.boost.adHours * 3600.0, Merge::UIDoubleProduction::adSeconds);
    EXPECT_EQ(data.boost.maxHours * 3600.0, Merge::UIDoubleProduction::maxSeconds);
    EXPECT_EQ(data.boost.maxHours * 3600.0, Merge::DoubleProductionData::MaxSecondsLeft);
    EXPECT_EQ(data.ads.interstitialInterval, Merge::AdsController::showInterstitialInterval);
    // The rules' own figures: a level-1 piece yields 1.2 coins a production; away, a tenth of the
    // production per second for at most three hours; a box a tenth full per second and per press.
    EXPECT_FLOAT_EQ(data.pieces.coinsPerSecond[1] * data.pieces.productionInterval, 1.2f);
    // Exact comparison works here because both sides are the same float. A plain 0.1 is a double
    // with a different value, so the f suffix matters.
    EXPECT_EQ(data.offline.rate, 0.1f);
    EXPECT_EQ(data.offline.capSeconds, 10800.0f);
    EXPECT_EQ(data.offline.boxesPerSecond, 0.1f);
    EXPECT_EQ(data.boxes.fillPerSecond, 0.1f);
    EXPECT_EQ(data.boxes.fillPerTap, 0.1f);
    EXPECT_EQ(data.boxes.surpriseChance, 0.1f);
    EXPECT_EQ(data.boxes.surpriseFromPiece, 7);
    EXPECT_EQ(data.roulette.belowHighest, 4);
}

TEST(EconomyData, OverridesChangeOnlyWhatTheyName) {
    Merge::EconomyDefs economy;
    Merge::AchievementDefs achievements = Content::GameContent::Get().achievements;
    // The reader writes into the two objects it is given and returns an error text, which is empty
    // on success. Overrides mode accepts a document that names only a few keys and leaves the rest
    // as they were.
    const std::string error = EconomyReader(economy, achievements)
                                  .Read(json::parse(R"({"shop": {"priceFactor": 1.12}, "boost": {"adHours": 2},
                                    "achievements": {"doMerges": {"Milestones": [20, 200, 2000]}}})"),
                                        EconomyReader::Mode::Overrides);
    ASSERT_EQ(error, "");
    // The expected value starts from the defaults and changes just the two named fields, so a
    // stray write to another compared field would fail the equality.
    Merge::EconomyDefs expected;
    expected.shop.priceFactor = 1.12f;
    expected.boost.adHours = 2.0;
    EXPECT_EQ(economy, expected);
    // The parentheses are needed because the comma in the template arguments would otherwise split
    // the macro's arguments.
    EXPECT_EQ(achievements.doMerges.Milestones, (std::array<int, 3>{20, 200, 2000}));
    EXPECT_EQ(achievements.doMerges.Rewards, Content::GameContent::Get().achievements.doMerges.Rewards);
    EXPECT_EQ(achievements.doMerges.Name, Content::GameContent::Get().achievements.doMerges.Name);
}

struct BadDocument {
    const char* document;
    const char* message;  // the start of what the reader answers
};

TEST(EconomyData, BadDocumentsAreRefusedNamingTheKey) {
    // The cases go through unknown names, wrong types, values out of range, a list of the wrong
    // length and a document that is no object. A number in quotes and true both fail as numbers.
    // In [5, 5, 50] the entry at index 1 is at fault because it does not rise above the one before
    // it.
    const BadDocument cases[] = {
        {R"({"shop": {"priceFactr": 1.12}})", "shop.priceFactr: unknown name"},
        {R"({"shops": {"priceFactor": 1.12}})", "shops: unknown name"},
        {R"({"shop": {"priceFactor": "1.12"}})", "shop.priceFactor: expected a number"},
        {R"({"shop": {"priceFactor": true}})", "shop.priceFactor: expected a number"},
        {R"({"shop": {"priceFactor": 0.95}})", "shop.priceFactor: 0.95 is below 1"},
        {R"({"shop": 1.12})", "shop: expected a JSON object"},
        {R"({"shop": {"initialPrices": [1, 2]}})", "shop.initialPrices: expected a list of 40"},
        {R"({"offline": {"capSeconds": -1}})", "offline.capSeconds: -1 is below 0"},
        {R"({"boost": {"adHours": -0.5}})", "boost.adHours: -0.5 is below 0"},
        {R"({"boxes": {"surpriseChance": 1.5}})", "boxes.surpriseChance: 1.5 is above 1"},
        {R"({"roulette": {"belowHighest": 2.5}})", "roulette.belowHighest: expected a whole number"},
        {R"({"boxes": {"surpriseFromPiece": 5}})", "boxes.surpriseFromPiece: 5 leaves no level"},
        {R"({"achievements": {"doMerges": {"Milestones": [5, 5, 50]}}})", "achievements.doMerges.Milestones[1]"},
        {R"({"achievements": {"doMerge": {}}})", "achievements.doMerge: unknown name"},
        {R"([1, 2])", "expected a JSON object"},
    };
    for (const BadDocument& c : cases) {
        // Fresh objects for each case keep one document's effect from being taken for another's.
        Merge::EconomyDefs economy;
        Merge::AchievementDefs achievements = Content::GameContent::Get().achievements;
        const std::string error =
            EconomyReader(economy, achievements).Read(json::parse(c.document), EconomyReader::Mode::Overrides);
        // Only the start of the answer is compared, so the wording after the key and the reason
        // may change freely.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.document << " -> " << error;
        EXPECT_EQ(economy, Merge::EconomyDefs{}) << c.document;
    }
}

TEST(EconomyData, TheShippedDataMustBeComplete) {
    Merge::EconomyDefs economy;
    Merge::AchievementDefs achievements;
    // priceFactor is given, so the first gap reported is initialPrices, although other sections
    // are absent as well. The same document would pass in Overrides mode, which does not ask for
    // completeness.
    EXPECT_EQ(EconomyReader(economy, achievements)
                  .Read(json::parse(R"({"shop": {"priceFactor": 1.15}})"), EconomyReader::Mode::Complete),
              "shop.initialPrices: missing");
}

}  // namespace
