#include "app/Session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/GameConsole.h"

namespace {

using Json = nlohmann::json;

// App::Session starts every game session: a relaunch, an import and the lab's next visit.
using SessionTest = TestSupport::GameConsoleTest;

// A second session after play starts exactly as the first one after a fresh process: same clock, seed and save
// give the same frames, so whatever the first session's play left in a process-wide piece (a tween in flight, a
// finger held down, the ad facade's callback object, an open dialog) would show in the board, the HUD or the save.
TEST_F(SessionTest, ASecondSessionAfterPlayStartsAsAFreshProcessDoes) {
    Json record = {{"Tutorial", {{"State", 6}}}, {"HighestPieceDiscovered", 8}, {"Economy", {{"Coins", 5000.0}}}};
    std::vector<int> tiles(40, 0);
    for (int i : {16, 17}) tiles[i] = 3;
    for (int i : {21, 22}) tiles[i] = 4;
    tiles[18] = 5;
    record["Board"]["Tiles"] = tiles;
    const std::vector<std::string> start = {
        "clock set 1781524800", "seed 9", "import " + record.dump(), "run 5", "state", "export",
    };
    const auto startSession = [&] {
        std::vector<Json> answers;
        for (const std::string& line : start) answers.push_back(Ask(line));
        return answers;
    };

    const std::vector<Json> fresh = startSession();
    for (const char* line : {"drag 16 17", "click UIBoard/boxButton", "tap-tile 21", "click UIBoard/shopButton",
                             "run 0.2", "key escape", "step 3", "press UIBoard/boxButton", "step 2"})
        Ask(line);
    const std::vector<Json> second = startSession();

    for (size_t i = 0; i < start.size(); ++i) EXPECT_EQ(second[i], fresh[i]) << start[i];
}

}  // namespace
