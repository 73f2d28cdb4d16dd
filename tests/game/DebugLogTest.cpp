/*
 * Sends focus and pause changes to a launched world and checks the two places where they end up:
 * the engine log, with a prefix, and the debug label, without it. The label gathers lines even
 * while its object is hidden, up to a fixed number. Once shown, it must not take touches from the
 * tiles beneath it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Core/Log.h"
#include "engine/UI/Canvas.h"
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

// Each entry is added as a line break plus its text, so the label begins with an empty line and
// two entries make three.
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
        // A new capture for each case, so a line logged by an earlier one cannot satisfy the
        // check.
        Engine::LogCapture log;
        if (c.pause)
            world->SendApplicationPause(c.value);
        else
            world->SendApplicationFocus(c.value);
        EXPECT_TRUE(log.Contains(Engine::LogType::Info, c.line)) << c.line;
        // Seven characters are the prefix "MERGE: ", which the label leaves out.
        expected += "\n" + std::string(c.line).substr(7);
        EXPECT_EQ(Label(), expected) << "the label only grows, hidden or not";
    }
    EXPECT_FALSE(Merge::Game::UIDebug()->GetGameObject()->ActiveSelf());
}

TEST_F(DebugLogTest, TheLabelKeepsTheLastLinesOnly) {
    // Even turns gain focus, so the first line is ON FOCUS. The pause adds one line too many and
    // pushes it out, which leaves LOST FOCUS on top.
    for (size_t i = 0; i < Merge::UIDebug::MaxLines; ++i) world->SendApplicationFocus(i % 2 == 0);
    world->SendApplicationPause(true);
    const std::string& text = Label();
    // Every entry brings one line break, so counting the breaks counts the entries.
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), Merge::UIDebug::MaxLines);
    EXPECT_EQ(text.substr(0, 12), "\nLOST FOCUS\n") << "the first line went";
    EXPECT_EQ(text.substr(text.size() - 9), "\nON PAUSE");
}

TEST_F(DebugLogTest, AShownLogLetsEveryTouchThrough) {
    Engine::GameObject* log = Merge::Game::UIDebug()->GetGameObject();
    log->SetActive(true);
    world->SendApplicationFocus(false);
    Step();
    // The log's rectangle on the screen.
    Engine::Vector3 corners[4];
    log->GetRectTransform()->WorldCorners(corners);
    const Engine::Canvas* canvas = log->GetComponentInParent<Engine::Canvas>();
    // Corners 0 and 2 lie diagonally opposite, which is enough to describe the rectangle on the
    // screen.
    const Engine::Vector2 low = canvas->CanvasToScreen({corners[0].x, corners[0].y});
    const Engine::Vector2 high = canvas->CanvasToScreen({corners[2].x, corners[2].y});
    int under = 0;
    for (int i = 0; i < 40; ++i) {
        const Engine::Vector2 p = TileScreen(i);
        if (p.x < low.x || p.x > high.x || p.y < low.y || p.y > high.y) continue;
        ++under;
        const Engine::GameObject* hit = events->RaycastAt(p);
        // The touch may land on something else, but neither on the log nor on a child of it; the
        // next check rules out hitting nothing.
        EXPECT_TRUE(hit == nullptr || (!hit->GetTransform()->IsChildOf(log->GetTransform()) && hit != log))
            << "tile " << i << " is hidden by the log";
        EXPECT_NE(hit, nullptr) << "tile " << i << " takes the touch";
    }
    // Without this the test would pass even if no tile lay under the log and the loop had checked
    // nothing.
    EXPECT_GT(under, 0) << "some tiles lie under the log";
}

}  // namespace
