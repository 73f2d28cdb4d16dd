/*
 * Pins down the saved game record: its new-game values, its JSON text and what reading that text
 * back does with missing, wrong or extreme values. Most tests turn a GameData into text with
 * ToJsonText, or start from handwritten text, and compare the record FromJsonText fills with an
 * expected one. Two outcomes are kept apart throughout: text that is no JSON object leaves the
 * target record untouched, while a readable object replaces it, with new-game values for whatever
 * it lacks or holds wrongly. The boost tests alone touch shared state, the engine's clock, and put
 * it back afterwards.
 */
#include "game/GameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Platform/Clock.h"
#include "tests/support/FullBoard.h"

using Ostrel::Games::Merge::AchievementData;
using Ostrel::Games::Merge::FromJsonText;
using Ostrel::Games::Merge::GameData;
using Ostrel::Games::Merge::SettingsData;
using Ostrel::Games::Merge::ToJsonText;
using Ostrel::Games::Merge::TutorialState;
using Ostrel::Utils::JsonReadResult;

namespace {

GameData MidGame() {
    return TestSupport::MidGameRecord();
}

// Writes the record out and reads it into a second one, checking on the way that the reader
// accepts the writer's text.
GameData RoundTrip(const GameData& d) {
    GameData back;
    back.HighestFreeShopPiece = -77;  // must be replaced, not kept
    EXPECT_EQ(FromJsonText(ToJsonText(d), back), JsonReadResult::Read);
    return back;
}

// Joins copies with commas and none at the end, as a JSON array needs: Repeat("0", 3) gives 0,0,0.
std::string Repeat(const std::string& item, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + item;
    return out;
}

// Returns just the number the writer made for a balance. It cuts from behind the key to the next
// closing brace, which works because Coins is the last field of its object; a field added after it
// would end up in the result.
std::string CoinsText(float coins) {
    GameData d;
    d.Economy.Coins = coins;
    const std::string text = ToJsonText(d);
    const std::string key = "\"Coins\":";
    const auto start = text.find(key) + key.size();
    return text.substr(start, text.find('}', start) - start);
}

}  // namespace

// These are the values the reader falls back on for missing or wrong fields, so changing a default
// here also changes how incomplete saves load.
TEST(GameData, NewGameHasTheNewGameValues) {
    const GameData d;
    EXPECT_EQ(d.Tutorial.State, TutorialState::Intro);
    EXPECT_EQ(d.Board.Tiles.size(), 40u);
    for (const int16_t tile : d.Board.Tiles) EXPECT_EQ(tile, 0);
    EXPECT_EQ(d.Progress.LevelProgress, 1);
    EXPECT_EQ(d.Progress.Level, 1);
    for (const AchievementData* a :
         {&d.Progress.DiscoveredNewPieces, &d.Progress.ReachedLevel, &d.Progress.BoughtPieces, &d.Progress.MergesDone,
          &d.Progress.BoxTapped, &d.Progress.OpenedBoxes, &d.Progress.OpenedMysteryBoxes, &d.Progress.UpgradedPieces}) {
        EXPECT_EQ(*a, (AchievementData{0, 0, 0}));
    }
    EXPECT_FALSE(d.Progress.AchievementsCTA);
    // Compared by bits because -0.0f equals 0.0f in an ordinary comparison, yet is written as
    // "-0.0".
    EXPECT_EQ(std::bit_cast<uint32_t>(d.Economy.Coins), 0u);
    EXPECT_EQ(d.Shop.BoughtPieces.size(), 40u);
    for (const int32_t count : d.Shop.BoughtPieces) EXPECT_EQ(count, 0);
    EXPECT_EQ(d.Shop.HighestSeenPiece, 0);
    EXPECT_TRUE(d.Settings.Sound);
    EXPECT_TRUE(d.Settings.Music);
    EXPECT_EQ(d.DoubleProduction.EndDate, 0);
    EXPECT_EQ(d.LastCloseDate, 0);
    EXPECT_EQ(d.HighestPieceDiscovered, 0);
    EXPECT_EQ(d.HighestFreeShopPiece, 1);
}

// IsActive reads the engine's clock, so the clock is fixed at a known tick for each test. TearDown
// must hand back the system clock, since the setting would otherwise outlive the fixture and reach
// other tests.
class GameDataBoost : public ::testing::Test {
protected:
    static constexpr int64_t Now = 133'000'000'000'000'000;
    void SetUp() override { Engine::Clock::UseVirtualClock(Now); }
    void TearDown() override { Engine::Clock::UseSystemClock(); }
};

// The comparison is strict: a boost whose end equals the current tick is over, and a single tick
// more makes it active. An EndDate of 0 needs no special case, as it lies before the clock's
// value.
TEST_F(GameDataBoost, IsActiveOnlyBeforeTheEnd) {
    struct Case {
        const char* Name;
        int64_t EndDate;
        bool Active;
    };
    const Case cases[] = {
        {"never bought", 0, false},
        {"ended long ago", Now - 3600 * Engine::Clock::TicksPerSecond, false},
        {"ends this very tick", Now, false},
        {"one tick left", Now + 1, true},
        {"an hour left", Now + 3600 * Engine::Clock::TicksPerSecond, true},
    };
    for (const Case& c : cases) {
        Ostrel::Games::Merge::DoubleProductionData boost;
        boost.EndDate = c.EndDate;
        EXPECT_EQ(boost.IsActive(), c.Active) << c.Name;
    }
    // The same end date was active in the table above, when the clock stood one tick earlier; only
    // the clock has changed.
    Engine::Clock::SetVirtual(Now + 1);
    Ostrel::Games::Merge::DoubleProductionData boost;
    boost.EndDate = Now + 1;
    EXPECT_FALSE(boost.IsActive()) << "follows the clock";
}

// Compares the whole text, so a renamed, moved, added or dropped key shows up, as does a change of
// number format such as 0 for 0.0.
TEST(GameDataJson, NewGameTextHasEveryKeyInDeclarationOrder) {
    const std::string achievement = R"({"Progress":0,"Milestone":0,"Redeemed":0})";
    const std::string expected =
        R"({"Tutorial":{"State":0},"Board":{"Tiles":[)" + Repeat("0", 40) +
        R"(]},"Progress":{"LevelProgress":1,"Level":1,"DiscoveredNewPieces":)" + achievement + R"(,"ReachedLevel":)" +
        achievement + R"(,"BoughtPieces":)" + achievement + R"(,"MergesDone":)" + achievement + R"(,"BoxTapped":)" +
        achievement + R"(,"OpenedBoxes":)" + achievement + R"(,"OpenedMysteryBoxes":)" + achievement +
        R"(,"UpgradedPieces":)" + achievement +
        R"(,"AchievementsCTA":false},"Economy":{"Coins":0.0},"Shop":{"BoughtPieces":[)" + Repeat("0", 40) +
        R"(],"HighestSeenPiece":0},"Settings":{"Sound":true,"Music":true,"LevelNumbers":false,"Motion":0,"TextSize":100,"Vibration":true},)"
        R"("DoubleProduction":{"EndDate":0},)"
        R"("LastCloseDate":0,"HighestPieceDiscovered":0,"HighestFreeShopPiece":1})";
    EXPECT_EQ(ToJsonText(GameData{}), expected);
}

// A save of before the accessibility settings keeps its own and gets their defaults; a value no switch offers
// is the default too.
TEST(GameDataJson, SettingsOfAnOlderSaveOrOutOfRangeLoadWithTheDefaults) {
    // Fields left out of an expected value take the defaults of SettingsData. In the last two
    // cases Motion and TextSize are both out of range and fall back to 0 and 100, while the valid
    // switches beside them are read as usual.
    const struct {
        const char* settings;
        SettingsData expected;
    } cases[] = {
        {R"({"Sound":false,"Music":true})", {false, true}},
        {R"({"Sound":true,"Music":false,"LevelNumbers":true,"Motion":2,"TextSize":125,"Vibration":false})",
         {true, false, true, SettingsData::MotionFull, 125, false}},
        {R"({"Sound":true,"Music":true,"LevelNumbers":false,"Motion":7,"TextSize":140,"Vibration":true})", {}},
        {R"({"Sound":true,"Music":true,"LevelNumbers":false,"Motion":-1,"TextSize":0,"Vibration":true})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        GameData d;
        ASSERT_EQ(FromJsonText(std::string(R"({"Settings":)") + c.settings + "}", d), JsonReadResult::Read);
        EXPECT_EQ(d.Settings, c.expected);
    }
}

// The mid-game record shows that filled fields are kept; the new game shows that the sentinel
// planted by RoundTrip is overwritten by a default value as well.
TEST(GameDataJson, EveryFieldSurvivesTheRoundTrip) {
    const GameData d = MidGame();
    EXPECT_EQ(RoundTrip(d), d);
    EXPECT_EQ(RoundTrip(GameData{}), GameData{});

    // The ends of the 64-bit range would not survive a detour through a double, which holds whole
    // numbers exactly only up to 2^53.
    for (const int64_t date : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), int64_t{-1},
                               int64_t{1}, Engine::Clock::UnixEpochTicks}) {
        GameData dated;
        dated.LastCloseDate = date;
        dated.DoubleProduction.EndDate = date;
        const GameData back = RoundTrip(dated);
        EXPECT_EQ(back.LastCloseDate, date);
        EXPECT_EQ(back.DoubleProduction.EndDate, date);
    }
    // Covers the tutorial steps from Intro at 0 to Done at 6; numbers outside that range are not
    // kept by the reader and have a test of their own.
    for (int state = 0; state <= 6; ++state) {
        GameData staged;
        staged.Tutorial.State = static_cast<TutorialState>(state);
        EXPECT_EQ(RoundTrip(staged).Tutorial.State, staged.Tutorial.State);
    }
}

TEST(GameDataJson, CoinsComeBackBitForBit) {
    const float balances[] = {0.0f, -0.0f, 0.1f, 1.0f, 100.0f, 123456.789f, 16777216.0f, 1e30f, 3.4e38f, FLT_MAX,
                              -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, -2.5f,
                              // the shortest text of this one reads back wrong through a double
                              7.038531e-26f};
    for (const float coins : balances) {
        GameData d;
        d.Economy.Coins = coins;
        // Bits are compared so that -0.0f coming back as 0.0f counts as a loss, which an ordinary
        // float comparison would let through.
        EXPECT_EQ(std::bit_cast<uint32_t>(RoundTrip(d).Economy.Coins), std::bit_cast<uint32_t>(coins))
            << CoinsText(coins);
    }
}

// The text is the fewest digits that still give the same float, with ".0" added to whole numbers:
// 0.1f is written 0.1 and not as the longer decimal it really holds. The reader relies on these
// digits to restore the exact balance.
TEST(GameDataJson, CoinsAreTheShortestFloatText) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {0.1f, "0.1"},
        {100.0f, "100.0"},
        {2.5f, "2.5"},
        {1e30f, "1e+30"},
        {3.4e38f, "3.4e+38"},
        // JSON has no infinity or NaN: the nearest finite balance is saved instead of a null
        {std::numeric_limits<float>::infinity(), "3.4028235e+38"},
        {std::numeric_limits<float>::quiet_NaN(), "0.0"},
    };
    for (const auto& [coins, text] : cases) EXPECT_EQ(CoinsText(coins), text);
}

TEST(GameDataJson, UnreadableTextLeavesTheRecordAlone) {
    // Broken syntax and a number too large even for a double count as NotJson; well-formed JSON
    // whose top level is an array, number, string or null counts as NotObject.
    const std::pair<const char*, JsonReadResult> cases[] = {
        {"", JsonReadResult::NotJson},
        {"not json", JsonReadResult::NotJson},
        {R"({"Level":)", JsonReadResult::NotJson},
        {R"({"Coins":1e999})", JsonReadResult::NotJson},
        {"[1,2,3]", JsonReadResult::NotObject},
        {"42", JsonReadResult::NotObject},
        {"\"text\"", JsonReadResult::NotObject},
        {"null", JsonReadResult::NotObject},
    };
    for (const auto& [text, result] : cases) {
        // Starts from a filled record, so that a reader which cleared or partly filled it before
        // noticing the error would be caught.
        GameData d = MidGame();
        EXPECT_EQ(FromJsonText(text, d), result) << text;
        EXPECT_EQ(d, MidGame()) << text;
    }
}

TEST(GameDataJson, IncompleteTextLoadsNewGameValuesForWhatIsMissingOrWrong) {
    struct Case {
        const char* Name;
        std::string Text;
        std::function<void(GameData&)> Expect;  // turns a new game into the expected record
    };
    // Builds an expectation that overwrites the first tiles and leaves the rest at 0. The inner
    // function holds its own copy of the list, because it is called long after this one has
    // returned.
    auto tiles = [](std::vector<int16_t> first) {
        return [first](GameData& d) { std::copy(first.begin(), first.end(), d.Board.Tiles.begin()); };
    };
    // Each field is judged by itself: a bad one falls back alone while its neighbours are still
    // read. In the tiles [32768,-32769,7] the first two lie one past either end of int16_t and
    // become 0, and the 7 keeps its place at index 2. For coins the limit is what rounds to a
    // finite float: 3.4028235e+38 gives FLT_MAX, but 3.4028236e+38 would round to infinity and is
    // dropped.
    const std::vector<Case> cases = {
        {"empty object", "{}", [](GameData&) {}},
        {"one field", R"({"Progress":{"Level":7}})", [](GameData& d) { d.Progress.Level = 7; }},
        {"unknown keys", R"({"Extra":1,"Progress":{"Level":3,"Bonus":[1]}})",
         [](GameData& d) { d.Progress.Level = 3; }},
        {"wrong types",
         R"({"Progress":{"Level":"7","LevelProgress":2.5,"AchievementsCTA":1,"MergesDone":{"Progress":true}},)"
         R"("Settings":{"Sound":0,"Music":null},"Economy":{"Coins":"12"},"Tutorial":{"State":"3"},)"
         R"("LastCloseDate":1.5e3,"HighestFreeShopPiece":[4]})",
         [](GameData&) {}},
        {"records that are not objects", R"({"Board":[1,2,3],"Shop":5,"Progress":null,"Settings":"on"})",
         [](GameData&) {}},
        {"beyond the field's type",
         R"({"HighestPieceDiscovered":2147483648,"LastCloseDate":9223372036854775808,)"
         R"("Board":{"Tiles":[32768,-32769,7]}})",
         tiles({0, 0, 7})},
        {"short arrays", R"({"Board":{"Tiles":[1,2,3]},"Shop":{"BoughtPieces":[5]}})",
         [&](GameData& d) {
             tiles({1, 2, 3})(d);
             d.Shop.BoughtPieces[0] = 5;
         }},
        {"long arrays",
         R"({"Board":{"Tiles":[)" + Repeat("7", 45) + R"(]},"Shop":{"BoughtPieces":[)" + Repeat("2", 41) + "]}}",
         [](GameData& d) {
             // Entries past the array's 40 are ignored: the text holds 45 tiles and 41 purchase
             // counts, and the surplus neither fails the read nor spoils the first 40.
             d.Board.Tiles.fill(7);
             d.Shop.BoughtPieces.fill(2);
         }},
        {"bad array entries", R"({"Board":{"Tiles":[1,"x",null,-3,2.0,205]}})", tiles({1, 0, 0, -3, 0, 205})},
        {"out-of-range values of the right type are kept",
         R"({"Progress":{"Level":-4,"ReachedLevel":{"Milestone":9}},"LastCloseDate":-5})",
         [](GameData& d) {
             // The reader checks that a number fits its type, not that it makes sense in the game,
             // so a level of -4 reaches the code that uses the record.
             d.Progress.Level = -4;
             d.Progress.ReachedLevel.Milestone = 9;
             d.LastCloseDate = -5;
         }},
        {"whole coins", R"({"Economy":{"Coins":250}})", [](GameData& d) { d.Economy.Coins = 250.0f; }},
        {"the largest float's text, a little past it as a double", R"({"Economy":{"Coins":3.4028235e+38}})",
         [](GameData& d) { d.Economy.Coins = FLT_MAX; }},
        {"coins beyond the float range", R"({"Economy":{"Coins":-1e39}})", [](GameData&) {}},
        {"coins that round to infinity", R"({"Economy":{"Coins":3.4028236e+38}})", [](GameData&) {}},
    };
    for (const Case& c : cases) {
        GameData expected;
        c.Expect(expected);
        // The target starts as a game under way while the expected record starts as a new one, so
        // a field that merely kept its old value fails the comparison.
        GameData d = MidGame();
        ASSERT_EQ(FromJsonText(c.Text, d), JsonReadResult::Read) << c.Name;
        EXPECT_EQ(d, expected) << c.Name;
    }
}

// The import refuses what the store's reader could not take: the reader tells a value it could not use from one
// the text lacks.
TEST(GameDataJson, ValuesHeldButUnusableAreToldApartFromMissingOnes) {
    // Missing keys and short arrays give no note; a value that is present but cannot be used is
    // named by its path and the reason. The last case shows the order of the notes: Tutorial,
    // Board, Settings, as the record declares them and not as the text lists them.
    const struct {
        const char* text;
        std::vector<std::string> unusable;
    } cases[] = {
        {"{}", {}},
        {R"({"Board":{"Tiles":[1,2]},"Shop":{},"Economy":{"Coins":3.4028235e+38}})", {}},
        {R"({"Economy":{"Coins":-1e308}})", {"Economy.Coins (out of range)"}},
        {R"({"Economy":{"Coins":1e39}})", {"Economy.Coins (out of range)"}},
        {R"({"Progress":{"MergesDone":{"Progress":2147483648},"Level":3}})",
         {"Progress.MergesDone.Progress (out of range)"}},
        {R"({"Board":{"Tiles":[1,"x"]},"Settings":null,"Tutorial":{"State":9}})",
         {"Tutorial.State (not a tutorial step)", "Board.Tiles[1] (not an integer)", "Settings (not an object)"}},
    };
    for (const auto& c : cases) {
        GameData d;
        Ostrel::Utils::JsonReadNotes notes;
        // A leftover entry shows that the reader starts its notes afresh instead of adding to what
        // the caller passed in.
        notes.Damaged = {"left from before"};
        ASSERT_EQ(FromJsonText(c.text, d, notes), JsonReadResult::Read) << c.text;
        EXPECT_EQ(notes.Damaged, c.unusable) << c.text;
        // A damaged field is also a defaulted one, so the second list must contain the entries of
        // the first.
        for (const std::string& field : notes.Damaged)
            EXPECT_NE(std::find(notes.Defaulted.begin(), notes.Defaulted.end(), field), notes.Defaulted.end()) << field;
    }
}

// 4294967302 is 2^32 + 6: cut down to 32 bits it would become 6 and pass for a finished tutorial,
// so the range has to be checked on the full number.
TEST(GameDataJson, TutorialStateOutsideTheKnownStepsLoadsAsNewGame) {
    const std::pair<const char*, TutorialState> cases[] = {
        {"0", TutorialState::Intro},          {"3", TutorialState::Merge},  {"6", TutorialState::Done},
        {"7", TutorialState::Intro},          {"99", TutorialState::Intro}, {"-1", TutorialState::Intro},
        {"4294967302", TutorialState::Intro},
    };
    for (const auto& [state, expected] : cases) {
        GameData d;
        ASSERT_EQ(FromJsonText(std::string(R"({"Tutorial":{"State":)") + state + "}}", d), JsonReadResult::Read);
        EXPECT_EQ(d.Tutorial.State, expected) << state;
    }
}

namespace {

// The save's text is written straight from the record; the tree-made text it replaced is the reference, over
// records that reach the ends of every field's range and the floats that need the care of the number writer.
TEST(GameDataTextTest, TheDirectTextIsTheTreeTextForEveryKindOfRecord) {
    // Make may alter single fields or replace the whole record, which is why the loop sets the
    // balance after calling it.
    struct Case {
        const char* Name;
        std::function<void(GameData&)> Make;
    };
    const Case cases[] = {
        {"a new game", [](GameData&) {}},
        {"a game under way", [](GameData& d) { d = MidGame(); }},
        {"the ends of the integer ranges",
         [](GameData& d) {
             d.Board.Tiles.fill(INT16_MIN);
             d.Board.Tiles[3] = INT16_MAX;
             d.Shop.BoughtPieces.fill(INT32_MIN);
             d.Shop.BoughtPieces[39] = INT32_MAX;
             d.Progress.Level = INT32_MIN;
             d.Progress.UpgradedPieces = {INT32_MAX, INT32_MIN, -1};
             d.DoubleProduction.EndDate = INT64_MIN;
             d.LastCloseDate = INT64_MAX;
             // The writer puts out whatever number the state holds, even one that the reader would
             // turn back into Intro.
             d.Tutorial.State = static_cast<TutorialState>(-3);
         }},
    };
    const float coins[] = {0.0f,
                           -0.0f,
                           1.0f,
                           100.0f,
                           0.1f,
                           123456.789f,
                           -2.5e-3f,
                           7.038531e-26f,
                           FLT_MAX,
                           -FLT_MAX,
                           FLT_MIN,
                           std::numeric_limits<float>::denorm_min(),
                           16777217.0f,
                           1e30f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    // Pairs each of the 3 records with each of the 17 balances, 51 texts in all, so the float
    // cases are tried beside ordinary and extreme integers.
    for (const Case& c : cases) {
        for (float coin : coins) {
            SCOPED_TRACE(std::string(c.Name) + ", coins " + std::to_string(coin));
            GameData d;
            c.Make(d);
            d.Economy.Coins = coin;
            EXPECT_EQ(ToJsonText(d), Ostrel::Games::Merge::detail::ToJsonTextThroughTree(d));
        }
    }
}

}  // namespace
