/*
 * Sends a game through an export code and back: one record is imported and exported as a code, a
 * second game replaces it, the code brings the first in again and restore-game returns the second.
 * Stored and live views of the record are compared at each stop, so the tests see what was kept as
 * well as what runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "game/GameData.h"
#include "tests/support/FullBoard.h"
#include "tests/support/GameConsole.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

class ConsoleSaveCodeTest : public TestSupport::GameConsoleTest {
protected:
    // The record with its last close left out, the one field an import or a restore sets anew: as stored, and as
    // the running game holds it (which earns while frames run).
    nlohmann::json Stored() {
        nlohmann::json record = nlohmann::json::parse(Ask("export").at("json").get<std::string>());
        record.erase("LastCloseDate");
        return record;
    }
    nlohmann::json Live() {
        nlohmann::json record = Ask("state").at("gameData");
        record.erase("LastCloseDate");
        return record;
    }
    bool OfflineEarningsShown() {
        const nlohmann::json popups = Ask("state").at("popups");
        return std::find(popups.begin(), popups.end(), "UIOfflineEarnings") != popups.end();
    }
    std::string Error(const std::string& line) {
        // An answer with no ok member counts as a success here and so fails the expectation.
        const nlohmann::json answer = nlohmann::json::parse(console->Execute(line).dump());
        EXPECT_FALSE(answer.value("ok", true)) << line;
        return answer.value("error", "");
    }
};

TEST_F(ConsoleSaveCodeTest, ImportCodeTakesTheExportedGameKeepsTheOneItReplacedAndRestoreBringsThatBackOnce) {
    // The pieces run from 1 to 13, as 1 + i % 13 is never 0; the second game's i % 5 leaves every
    // fifth tile at 0.
    Merge::GameData first = TestSupport::FullBoardRecord(11, 13, [](std::size_t i) { return 1 + i % 13; });
    first.Economy.Coins = 4242.0f;
    first.LastCloseDate = Engine::Clock::UtcNow();
    Ask("import " + Merge::ToJsonText(first));
    // No command that runs frames stands between this reading and the code, so both hold the same
    // coins.
    const nlohmann::json exported = Live();
    const std::string code = Ask("export-code").at("code");

    Ask("import " + Merge::ToJsonText(TestSupport::FullBoardRecord(3, 5, [](std::size_t i) { return i % 5; })));
    // Moves the clock a whole day on, the gap that would otherwise count as time away when the
    // code comes in.
    Ask("clock advance 86400");
    const nlohmann::json replaced = Live();
    const std::string refusal = Error("import-code " + code.substr(0, code.size() - 1));
    EXPECT_EQ(refusal, "import-code: the code is damaged or incomplete");
    EXPECT_EQ(Live(), replaced) << "a refused code changes nothing";

    const nlohmann::json imported = Ask("import-code " + code).at("imported");
    EXPECT_EQ(imported.at("level"), 11);
    EXPECT_EQ(imported.at("highestPiece"), 13);
    EXPECT_EQ(imported.at("coins").get<float>(), exported.at("Economy").at("Coins").get<float>());
    EXPECT_EQ(Stored(), exported);
    EXPECT_FALSE(OfflineEarningsShown()) << "the day the code waited was not spent away from this game";

    Ask("restore-game");
    EXPECT_EQ(Stored(), replaced);
    EXPECT_EQ(Error("restore-game"), "restore-game: no previous game is kept");
}

}  // namespace
