/*
 * Drives tweens by calling TweenManager::Tick directly, with callbacks that record each applied
 * value. A tween is registered, each pass advances it by the given time and applies the eased
 * value, and a tween that has completed or been killed leaves the active set. The tests pin down
 * what happens at the edges of that path: delays, loops, kills from inside a pass, tweens made
 * during a pass, and callbacks that throw. Sequences and the easing functions are checked here
 * too. The manager's state is static, so it has to be reset between tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Anim/AnimationCurve.h"
#include "ostrel/Tweening/Easing.h"
#include "ostrel/Tweening/Sequence.h"
#include "ostrel/Tweening/Tween.h"
#include "ostrel/Tweening/TweenManager.h"

using namespace Ostrel::Tweening;

namespace {

// Tweens driven straight through the manager, no world: each records what it applies.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { TweenManager::ResetForTests(); }
    void TearDown() override { TweenManager::ResetForTests(); }

    // Makes a tween that appends what it applies to the caller's vector, and registers it. The
    // callback keeps a bare pointer, so the vector must outlive any pass or kill that can still
    // reach the tween.
    std::shared_ptr<Tween> Make(float duration, std::vector<float>* applied) {
        auto tween = std::make_shared<Tween>(duration, [applied](float v) { applied->push_back(v); });
        TweenManager::AddTween(tween);
        return tween;
    }
};

// One row for a single tween. passes and applied run in parallel, one entry per Tick, so both
// lists need the same length.
struct AdvanceCase {
    const char* name;
    float duration;
    float delay;
    bool loop;
    EasingType easing;
    std::vector<float> passes;
    // What the pass applied, or nothing.
    std::vector<std::optional<float>> applied;
    int completions;
};

TEST_F(TweenTest, AdvanceFollowsDelayLoopAndCompletionRules) {
    // In the first row the delay goes 0.25, 0.15, 0.05, -0.05, and the 0.05 left over is a tenth
    // of the 0.5 second run. The second row uses 0.125 because it is exact in binary, so the delay
    // lands on 0 itself. The wrapping loop reaches 0.9 + 0.3 = 1.2 and goes on from 0.2. The huge
    // frame still has 1.5 after one subtraction, which is past the end, so it completes.
    const std::vector<AdvanceCase> cases = {
        // The overshoot of the delay counts as run time: timer 0.05 of 0.5 in the third pass.
        {"delay overshoot",
         0.5f,
         0.25f,
         false,
         EasingType::OutQuad,
         {0.1f, 0.1f, 0.1f},
         {std::nullopt, std::nullopt, Easing::EaseOutQuad(0.1f)},
         0},
        // A delay that lands on 0 applies nothing; the next pass runs its whole frame.
        {"delay exactly zero",
         1.0f,
         0.25f,
         false,
         EasingType::Linear,
         {0.125f, 0.125f, 0.125f},
         {std::nullopt, std::nullopt, 0.125f},
         0},
        {"long first frame completes", 0.2f, 0.0f, false, EasingType::InQuad, {0.25f}, {1.0f}, 1},
        {"loop wraps once", 1.0f, 0.0f, true, EasingType::Linear, {0.9f, 0.3f}, {0.9f, 0.2f}, 0},
        // One subtraction per frame only: a frame of more than two runs ends even a loop.
        {"loop ends on a huge frame", 1.0f, 0.0f, true, EasingType::Linear, {2.5f}, {1.0f}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that do not complete leave their tween registered, with a pointer to that row's
        // vector. It has to go before the next Tick, and it would also spoil the active count.
        TweenManager::ResetForTests();
        std::vector<float> applied;
        int completions = 0;
        auto tween =
            Make(c.duration, &applied)->SetDelay(c.delay)->SetEasing(c.easing)->OnComplete([&] { ++completions; });
        if (c.loop) tween->SetLoop();
        for (size_t i = 0; i < c.passes.size(); ++i) {
            // Emptied before each pass, so a size of 1 means this pass applied exactly one value.
            applied.clear();
            TweenManager::Tick(c.passes[i]);
            if (c.applied[i]) {
                ASSERT_EQ(applied.size(), 1u) << "pass " << i;
                EXPECT_NEAR(applied[0], *c.applied[i], 1e-5f) << "pass " << i;
            } else {
                EXPECT_TRUE(applied.empty()) << "pass " << i;
            }
        }
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(tween->IsFinished(), c.completions > 0);
        // A completed tween leaves the active set in the pass that completes it.
        EXPECT_EQ(TweenManager::ActiveCount(), c.completions > 0 ? 0u : 1u);
    }
}

// Kill(false) stops a tween where it is: no end value, no completion action, and no credit towards
// its sequence.
TEST_F(TweenTest, KillWithoutCompletionFreezesAndNeverReports) {
    std::vector<float> applied;
    int completions = 0;
    bool sequenceDone = false;
    auto tween = Make(1.0f, &applied)->OnComplete([&] { ++completions; });
    std::vector<float> otherApplied;
    auto other = Make(0.1f, &otherApplied);
    Sequence sequence;
    sequence.Add(tween);
    sequence.Add(other);
    sequence.OnComplete([&] { sequenceDone = true; });

    // This pass finishes the 0.1 second member, so from here on the killed tween alone keeps the
    // sequence open.
    TweenManager::Tick(0.5f);  // the other member completes here
    tween->Kill(false);
    // These two passes bring the total to 1.5 seconds, past the 1 second the tween would have
    // needed to complete.
    TweenManager::Tick(0.5f);
    TweenManager::Tick(0.5f);

    EXPECT_EQ(applied, std::vector<float>{0.5f});
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(sequenceDone);
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

// Kill(true) applies the end value and runs the actions in the order they were added, even for a
// tween that has never been ticked.
TEST_F(TweenTest, KillWithCompletionAppliesTheEndAndRunsActionsEveryTime) {
    std::vector<float> applied;
    std::vector<std::string> journal;
    auto tween = Make(1.0f, &applied)->SetEasing(EasingType::OutCubic);
    // The action captures the shared pointer by reference. A captured copy would make the tween
    // own itself through its own action.
    tween->OnComplete([&] {
        journal.push_back("first");
        // Appended while the actions run: runs in this same kill.
        if (journal.size() == 1) tween->OnComplete([&] { journal.push_back("added"); });
    });
    tween->OnComplete([&] { journal.push_back("second"); });

    tween->Kill(true);  // before any pass
    EXPECT_EQ(applied, std::vector<float>{1.0f});
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second", "added"}));

    tween->Kill(true);  // no IsFinished guard: everything again
    EXPECT_EQ(applied, (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second", "added", "first", "second", "added"}));

    applied.clear();
    TweenManager::Tick(0.1f);  // the pass finds it finished, applies nothing and drops it
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
    EXPECT_EQ(journal.size(), 6u);
}

// The first member fills its 0.2 seconds in pass 2. The second spends pass 1 on its delay, which
// lands on 0, and so finishes in pass 3. The sequence reports in that same pass, after the
// member's own action.
TEST_F(TweenTest, SequenceCompletesOnceAfterItsLastMembersOwnActions) {
    std::vector<std::string> journal;
    int pass = 0;
    std::vector<float> ignored;
    auto first = Make(0.2f, &ignored)->OnComplete([&] { journal.push_back("first@" + std::to_string(pass)); });
    auto second =
        Make(0.2f, &ignored)->SetDelay(0.1f)->OnComplete([&] { journal.push_back("second@" + std::to_string(pass)); });
    {
        Sequence sequence;  // the members keep it alive
        sequence.Add(first);
        sequence.Add(second);
        // A sequence holds one completion action, so the next call replaces this one. A tween's
        // OnComplete adds to a list instead.
        sequence.OnComplete([&] { journal.push_back("replaced"); });
        sequence.OnComplete([&] { journal.push_back("sequence@" + std::to_string(pass)); });
    }
    // The actions read pass by reference and so record the pass they ran in. Passes 4 and 5 show
    // that nothing is reported twice.
    for (pass = 1; pass <= 5; ++pass) TweenManager::Tick(0.1f);

    EXPECT_EQ(journal, (std::vector<std::string>{"first@2", "second@3", "sequence@3"}));
}

// A tween registered during a pass waits in the pending list. Its first advance is the next
// frame's 0.25, with nothing from the 0.1 of the frame that created it.
TEST_F(TweenTest, TweenMadeByACompletionActionStartsNextPass) {
    std::vector<float> laterApplied;
    std::shared_ptr<Tween> later;
    std::vector<float> ignored;
    Make(0.1f, &ignored)->OnComplete([&] { later = Make(1.0f, &laterApplied); });

    TweenManager::Tick(0.1f);
    ASSERT_TRUE(later);
    EXPECT_TRUE(laterApplied.empty());
    EXPECT_EQ(TweenManager::PendingCount(), 1u);

    TweenManager::Tick(0.25f);
    EXPECT_EQ(laterApplied, std::vector<float>{0.25f});
}

TEST_F(TweenTest, KillDuringThePassDropsUnvisitedTweensAtOnceAndVisitedOnesNextPass) {
    std::vector<float> aApplied, bApplied, cApplied;
    auto a = Make(1.0f, &aApplied);
    // Declared ahead of b because b's callback refers to it, but filled in after b is registered,
    // so that the pass reaches a, then b, then c.
    std::shared_ptr<Tween> c;
    auto b = std::make_shared<Tween>(1.0f, [&](float v) {
        bApplied.push_back(v);
        a->Kill(false);
        c->Kill(false);
    });
    TweenManager::AddTween(b);
    c = Make(1.0f, &cApplied);

    TweenManager::Tick(0.5f);
    EXPECT_EQ(aApplied.size(), 1u);
    EXPECT_TRUE(cApplied.empty());
    // a had its turn before b killed it, so it is still counted beside b. c was killed before its
    // turn and was removed when the pass came to it.
    EXPECT_EQ(TweenManager::ActiveCount(), 2u);  // a is dropped by the next pass, c already

    TweenManager::Tick(0.25f);
    EXPECT_EQ(aApplied.size(), 1u);
    EXPECT_EQ(TweenManager::ActiveCount(), 1u);
}

// Registration order decides the order of visits, and removing b must not move the others. Adding
// d again has no effect, and e joins at the end.
TEST_F(TweenTest, PassVisitsTweensInRegistrationOrderAcrossRemovals) {
    std::string journal;
    auto make = [&](char tag, float duration) {
        auto tween = std::make_shared<Tween>(duration, [&journal, tag](float) { journal += tag; });
        TweenManager::AddTween(tween);
        return tween;
    };
    make('a', 9.0f);
    make('b', 0.1f);  // finishes in the first pass
    make('c', 9.0f);
    auto d = make('d', 9.0f);
    TweenManager::AddTween(d);  // a set holds it once
    TweenManager::Tick(0.1f);
    EXPECT_EQ(journal, "abcd");  // b's end value comes from its completion

    make('e', 9.0f);
    journal.clear();
    TweenManager::Tick(0.1f);
    EXPECT_EQ(journal, "acde");
}

// The first tween completes, the second throws, and the third is not reached. The exception leaves
// Tick before anything is removed, so the count stays at 3.
TEST_F(TweenTest, AFailingApplyEndsThePassAndTheNextPassCleansUp) {
    std::vector<float> doneApplied, lastApplied;
    Make(0.1f, &doneApplied);  // completes in the failing pass
    bool fail = true;
    TweenManager::AddTween(std::make_shared<Tween>(1.0f, [&](float) {
        if (fail) throw std::runtime_error("apply failed");
    }));
    Make(1.0f, &lastApplied);

    EXPECT_THROW(TweenManager::Tick(0.1f), std::runtime_error);
    EXPECT_TRUE(lastApplied.empty());
    EXPECT_EQ(TweenManager::ActiveCount(), 3u);

    fail = false;
    TweenManager::Tick(0.1f);
    // The next pass drops the finished tween and advances the last one by its own 0.1; the time of
    // the failed pass is not made up.
    EXPECT_EQ(lastApplied, std::vector<float>{0.1f});
    EXPECT_EQ(TweenManager::ActiveCount(), 2u);
}

// The curve runs from 2 to 4, so half way the callback receives 3: the tween itself does not clamp
// values above 1. Changing the ease keeps the elapsed time, so the next pass works from 0.75.
TEST_F(TweenTest, CurveEaseEvaluatesItsOwnCopyUntilReplaced) {
    std::vector<float> applied;
    std::shared_ptr<Tween> tween;
    {
        const Engine::AnimationCurve punch = Engine::AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 4.0f);
        tween = Make(1.0f, &applied)->SetEasing(punch);
    }  // the tween keeps a copy
    TweenManager::Tick(0.5f);
    tween->SetEasing(EasingType::InQuad);
    TweenManager::Tick(0.25f);
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_NEAR(applied[0], 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(applied[1], 0.75f * 0.75f);

    auto curved = Make(1.0f, &applied)->SetEasing(Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.0f));
    // The first tween writes to the same vector, so its earlier values are cleared before the kill
    // is checked.
    applied.clear();
    curved->Kill(true);  // the end value is the curve's value at 1
    EXPECT_EQ(applied, std::vector<float>{0.0f});
}

// Exact comparison works because the inputs are binary fractions, apart from 0.3, which Linear
// returns unchanged. InOutQuad gives 2 * 0.25 * 0.25 = 0.125 in its first half and mirrors that to
// 0.875 in its second.
TEST(EasingTest, FunctionsMatchTheirTable) {
    struct Case {
        EasingType type;
        float t;
        float expected;
    };
    const Case cases[] = {
        {EasingType::Linear, 0.3f, 0.3f},    {EasingType::InQuad, 0.5f, 0.25f},
        {EasingType::OutQuad, 0.5f, 0.75f},  {EasingType::InOutQuad, 0.25f, 0.125f},
        {EasingType::InOutQuad, 0.5f, 0.5f}, {EasingType::InOutQuad, 0.75f, 0.875f},
        {EasingType::InCubic, 0.5f, 0.125f}, {EasingType::OutCubic, 0.5f, 0.875f},
        {EasingType::OutCubic, 1.0f, 1.0f},  {EasingType::InOutQuad, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Easing::GetEase(c.type)(c.t), c.expected) << static_cast<int>(c.type) << " at " << c.t;
    }
}

// OutCubic is set first, so a result of 0.3 proves that the unknown value switched the tween to
// linear. Had it been ignored, the result would be 1 - 0.7 cubed, about 0.657.
TEST(EasingTest, OutOfRangeTypesEaseLinearly) {
    for (int value : {-1, 6, 42}) {
        // These tests have no fixture to reset the manager. The tween of the previous round is
        // still running and refers to a vector that is gone, so it must be dropped before the next
        // Tick.
        TweenManager::ResetForTests();
        std::vector<float> applied;
        auto tween = std::make_shared<Tween>(1.0f, [&](float v) { applied.push_back(v); });
        tween->SetEasing(EasingType::OutCubic)->SetEasing(static_cast<EasingType>(value));
        TweenManager::AddTween(tween);
        TweenManager::Tick(0.3f);
        EXPECT_EQ(applied, std::vector<float>{0.3f}) << value;
    }
    TweenManager::ResetForTests();
}

}  // namespace
