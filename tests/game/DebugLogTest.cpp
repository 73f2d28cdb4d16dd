#include <gtest/gtest.h>

#include "engine/Core/Log.h"
#include "engine/UI/Text.h"
#include "game/Game.h"
#include "game/UI/UIDebug.h"
#include "tests/support/GameHarness.h"

namespace {

namespace Merge = Ostrel::Games::Merge;

class DebugLogTest : public TestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StoreState(DoneState());
        Launch();
    }
    const std::string& Label() const { return Merge::Game::UIDebug()->content->GetText(); }
};

TEST_F(DebugLogTest, PauseAndResumeOnAnEmptyLabelLeaveThreeLines) {
    ASSERT_EQ(Label(), "");
    world->SendApplicationPause(true);
    world->SendApplicationPause(false);
    EXPECT_EQ(Label(), "\nON PAUSE\nBACK FROM PAUSE");
}

TEST_F(DebugLogTest, EveryFocusAndPauseChangeGoesToTheEngineLogWithThePrefix) {
    const struct {
        bool pause;
        bool value;
        const char* line;
    } cases[] = {
        {false, false, "MERGE: LOST FOCUS"},
        {false, true, "MERGE: ON FOCUS"},
        {true, true, "MERGE: ON PAUSE"},
        {true, false, "MERGE: BACK FROM PAUSE"},
    };
    std::string expected;
    for (const auto& c : cases) {
        Engine::LogCapture log;
        if (c.pause)
            world->SendApplicationPause(c.value);
        else
            world->SendApplicationFocus(c.value);
        EXPECT_TRUE(log.Contains(Engine::LogType::Info, c.line)) << c.line;
        expected += "\n" + std::string(c.line).substr(7);
        EXPECT_EQ(Label(), expected) << "the label only grows, hidden or not";
    }
    EXPECT_FALSE(Merge::Game::UIDebug()->GetGameObject()->ActiveSelf());
}

}  // namespace
