#include "app/Session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Console.h"
#include "engine/Core/Application.h"
#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"
#include "engine/Platform/Clock.h"
#include "tests/support/ScratchDir.h"

namespace {

using Json = nlohmann::json;

// The console over the game as the executable runs it, in this process: a relaunch, an import and the lab's
// next visit all start their session through App::Session.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ProcessState::FreshProcess();
        dataDir = TestSupport::ScratchDir("ostrel-session-test");
        Engine::Application::SetDataDirectory(dataDir.string());
        Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
        Engine::Clock::UseVirtualClock(Engine::Clock::FromUnixSeconds(1781524800.0));
        Engine::Log::SetMuted(true);
        session = std::make_unique<App::Session>();
        session->Launch();
        ASSERT_TRUE(session->RunUntilReady());
        console = std::make_unique<App::Console>(*session, input, output);
    }
    void TearDown() override {
        console.reset();
        session.reset();
        Engine::ProcessState::FreshProcess();
        Engine::Log::SetMuted(false);
        std::filesystem::remove_all(dataDir);
    }

    Json Ask(const std::string& line) {
        Json answer = Json::parse(console->Execute(line).dump());
        EXPECT_EQ(answer.value("ok", false), true) << line << " -> " << answer.dump();
        return answer;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<App::Session> session;
    std::istringstream input;
    std::ostringstream output;
    std::unique_ptr<App::Console> console;
};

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
