/*
 * Checks the review manager, a single component that asks the simulated store for a review and
 * runs the caller's fallback when that fails. The flow has a request step and a launch step and
 * spreads over frames, so tests set the store's result first, call RequestReviewFlow and then
 * step. An error in either step is logged and triggers the fallback, while success does neither. A
 * new request stops the one still running.
 */
#include <gtest/gtest.h>

#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "sdk/Review/StoreReview.h"
#include "tests/support/ReviewSandbox.h"
#include "thirdparties/ThirdPartyReviewManager.h"

namespace {

using Ostrel::ThirdParties::ThirdPartyReviewManager;
using Sdk::Review::ReviewErrorCode;
using Sdk::Review::ReviewStep;
using Sdk::Review::StoreReview;

using ThirdPartyReviewManagerTest = TestSupport::ReviewSandboxTest;

TEST_F(ThirdPartyReviewManagerTest, OneManagerOnAnObjectThatSurvivesSceneLoads) {
    ThirdPartyReviewManager* manager = ThirdPartyReviewManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(ThirdPartyReviewManager::Instance(), manager);
    EXPECT_EQ(manager->GetGameObject()->Name(), "ReviewManager");
    // The persistent scene is the one that scene loads leave alone, so the manager's object has to
    // be in it.
    EXPECT_EQ(manager->GetGameObject()->GetScene(), world->PersistentScene());
}

TEST_F(ThirdPartyReviewManagerTest, OfTwoRequestsInARowOnlyTheSecondRunsToItsEnd) {
    const struct {
        ReviewErrorCode first;
        ReviewErrorCode second;
        ReviewStep secondStep;
        int secondActions;
    } cases[] = {
        {ReviewErrorCode::ErrorUnknown, ReviewErrorCode::ErrorUnknown, ReviewStep::Request, 1},
        {ReviewErrorCode::ErrorUnknown, ReviewErrorCode::NoError, ReviewStep::Request, 0},
        {ReviewErrorCode::NoError, ReviewErrorCode::PlayStoreNotFound, ReviewStep::Launch, 1},
    };
    for (const auto& c : cases) {
        StoreReview::ResetForTests();
        Engine::LogCapture log;
        // Configure sets the lasting result and SetNextResult overrides it for one request. In the
        // second row the first request would fail with ErrorUnknown, while the second gets
        // NoError.
        StoreReview::Configure({c.second, c.secondStep, 2});
        StoreReview::SetNextResult(c.first);
        int firstActions = 0;
        int secondActions = 0;
        ThirdPartyReviewManager::Instance()->RequestReviewFlow([&] { ++firstActions; });
        // Puts the first request under way without letting it finish, so the second one interrupts
        // it.
        Step();
        ThirdPartyReviewManager::Instance()->RequestReviewFlow([&] { ++secondActions; });
        EXPECT_EQ(secondActions, 0) << "never inside the call";
        Step(20);
        EXPECT_EQ(firstActions, 0);
        EXPECT_EQ(secondActions, c.secondActions);
        // The fallback count doubles as the error count, since a failure gives one of each. In the
        // second row the stopped request would have failed, yet 0 errors are expected.
        EXPECT_EQ(log.Count(Engine::LogType::Error), c.secondActions) << "the stopped request logs nothing";
        // The stopped request had already reached the store, so both count.
        EXPECT_EQ(StoreReview::RequestCount(), 2);
    }
}

TEST_F(ThirdPartyReviewManagerTest, AFailureWithoutAFallbackIsOnlyLogged) {
    Engine::LogCapture log;
    StoreReview::Configure({ReviewErrorCode::PlayStoreNotFound, ReviewStep::Launch, 2});
    // A null fallback is allowed; the failure must then end in the log without an attempt to call
    // it.
    ThirdPartyReviewManager::Instance()->RequestReviewFlow(nullptr);
    Step(20);
    ASSERT_EQ(log.Count(Engine::LogType::Error), 1);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Error al pedir review FLow -> PlayStoreNotFound"));

    // The manager is idle again and takes the next request.
    int fallbacks = 0;
    // Replaces the configured PlayStoreNotFound for this request, so the second log line can be
    // told from the first.
    StoreReview::SetNextResult(ReviewErrorCode::ErrorUnknown);
    ThirdPartyReviewManager::Instance()->RequestReviewFlow([&] { ++fallbacks; });
    Step(20);
    EXPECT_EQ(fallbacks, 1);
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, "Error al pedir review FLow -> ErrorUnknown"));
}

}  // namespace
