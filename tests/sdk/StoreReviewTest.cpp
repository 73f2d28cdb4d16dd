/*
 * Drives the two-step store review flow against its sandbox: a request yields a review
 * information, which is then handed to a launch. Both steps return operations that finish some
 * frames later, so the tests step frames until an operation is done and then read its error. The
 * outcome comes from the standing configuration or from a scripted result that applies to one
 * flow. A failed request ends the flow, and a review information can be launched once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "sdk/Review/StoreReview.h"
#include "tests/support/ReviewSandbox.h"

namespace {

using Sdk::Review::ReviewErrorCode;
using Sdk::Review::ReviewManager;
using Sdk::Review::ReviewStep;
using Sdk::Review::StoreReview;

class StoreReviewTest : public TestSupport::ReviewSandboxTest {
protected:
    // Steps frames until the operation is done; the frames it took.
    int Await(const Engine::AsyncOperation& operation) {
        int frames = 0;
        // The cap of 100 frames keeps an operation that never finishes from hanging the test; an
        // operation already done gives 0.
        while (!operation.IsDone() && frames < 100) {
            Step();
            ++frames;
        }
        return frames;
    }
    // One whole flow: the request's error, then the launch's (none when the request failed).
    std::pair<ReviewErrorCode, std::optional<ReviewErrorCode>> Flow() {
        auto request = manager.RequestReviewFlow();
        Await(*request);
        // No launch is tried without a result to hand over. The nullopt keeps "not launched" apart
        // from a launch that ended in NoError.
        if (request->Error() != ReviewErrorCode::NoError) return {request->Error(), std::nullopt};
        auto launch = manager.LaunchReviewFlow(request->GetResult());
        Await(*launch);
        return {request->Error(), launch->Error()};
    }

    // One manager serves both steps, since the launch takes the information its own request
    // produced.
    ReviewManager manager;
};

TEST_F(StoreReviewTest, AnswersFollowTheConfigurationAndTheScriptedNextResult) {
    using Answer = std::pair<ReviewErrorCode, std::optional<ReviewErrorCode>>;
    const Answer ok{ReviewErrorCode::NoError, ReviewErrorCode::NoError};
    const struct {
        // Holds the error, the step it strikes and the latency in frames. A configured error
        // strikes every flow, so both answers are alike in those cases.
        Sdk::Review::StoreReviewSettings settings;
        std::optional<std::pair<ReviewErrorCode, ReviewStep>> next;
        Answer first;
        Answer second;
    } cases[] = {
        {{}, std::nullopt, ok, ok},
        {{ReviewErrorCode::ErrorUnknown, ReviewStep::Request, 2},
         std::nullopt,
         {ReviewErrorCode::ErrorUnknown, std::nullopt},
         {ReviewErrorCode::ErrorUnknown, std::nullopt}},
        {{ReviewErrorCode::PlayStoreNotFound, ReviewStep::Launch, 2},
         std::nullopt,
         {ReviewErrorCode::NoError, ReviewErrorCode::PlayStoreNotFound},
         {ReviewErrorCode::NoError, ReviewErrorCode::PlayStoreNotFound}},
        {{},
         std::make_pair(ReviewErrorCode::ErrorUnknown, ReviewStep::Request),
         {ReviewErrorCode::ErrorUnknown, std::nullopt},
         ok},
        {{},
         std::make_pair(ReviewErrorCode::ErrorUnknown, ReviewStep::Launch),
         {ReviewErrorCode::NoError, ReviewErrorCode::ErrorUnknown},
         ok},
    };
    for (const auto& c : cases) {
        StoreReview::ResetForTests();
        StoreReview::Configure(c.settings);
        // Scripting ErrorUnknown for Launch, for example, gives NoError then ErrorUnknown in the
        // first flow, and NoError twice in the second.
        if (c.next) StoreReview::SetNextResult(c.next->first, c.next->second);
        EXPECT_EQ(Flow(), c.first);
        EXPECT_EQ(Flow(), c.second) << "the scripted answer serves one flow only";
    }
}

TEST_F(StoreReviewTest, AnswersArriveInALaterFrame) {
    StoreReview::Configure({ReviewErrorCode::NoError, ReviewStep::Request, 3});
    auto request = manager.RequestReviewFlow();
    EXPECT_FALSE(request->IsDone()) << "never inside the call";
    // Exactly the configured 3 frames, neither sooner nor later; the launch waits the same number
    // again.
    EXPECT_EQ(Await(*request), 3);
    auto launch = manager.LaunchReviewFlow(request->GetResult());
    EXPECT_FALSE(launch->IsDone());
    EXPECT_EQ(Await(*launch), 3);
    EXPECT_EQ(StoreReview::RequestCount(), 1);
    EXPECT_EQ(StoreReview::LaunchCount(), 1);
}

TEST_F(StoreReviewTest, AReviewInformationServesOneLaunch) {
    auto request = manager.RequestReviewFlow();
    Await(*request);
    auto first = manager.LaunchReviewFlow(request->GetResult());
    // Launched before the first has been awaited: the information is used up by the launch call
    // itself, not when that launch completes.
    auto second = manager.LaunchReviewFlow(request->GetResult());
    Await(*second);
    EXPECT_EQ(first->Error(), ReviewErrorCode::NoError);
    EXPECT_EQ(second->Error(), ReviewErrorCode::ErrorLaunchFlowInvalid);
    // The temporary manager is gone after this statement, so the returned operation has to be
    // usable without it.
    auto stranger = ReviewManager().LaunchReviewFlow(request->GetResult());
    Await(*stranger);
    EXPECT_EQ(stranger->Error(), ReviewErrorCode::ErrorLaunchFlowInvalid) << "another manager's flow";
}

}  // namespace
