#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Core/AsyncOperation.h"

namespace Sdk::Review {

// The error codes of the store's in-app review service.
enum class ReviewErrorCode {
    NoError,
    ErrorUnknown,
    PlayStoreNotFound,
    ErrorRequestFlowInvalid,
    ErrorLaunchFlowInvalid
};

const char* ToString(ReviewErrorCode code);

// Which of the two steps of a review flow a scripted failure hits.
enum class ReviewStep { Request, Launch };

// What the service hands back for a granted request; only a launch of the same manager takes it.
struct ReviewInfo {
    uint64_t FlowId = 0;
};

// An answer of the review service: done in a later frame, on the main thread, with an error code and,
// for a request, the review information.
template <class TResult>
class ReviewOperation : public Engine::AsyncOperation {
public:
    ReviewErrorCode Error() const { return error; }
    const TResult& GetResult() const { return result; }

    // For the service.
    void Finish(ReviewErrorCode code, TResult value) {
        error = code;
        result = value;
        Complete();
    }

private:
    ReviewErrorCode error = ReviewErrorCode::NoError;
    TResult result{};
};

struct NoResult {};

using RequestReviewOperation = ReviewOperation<ReviewInfo>;
using LaunchReviewOperation = ReviewOperation<NoResult>;

// The standing answer of the sandbox, and how many frames it takes to give it.
struct StoreReviewSettings {
    ReviewErrorCode error = ReviewErrorCode::NoError;
    ReviewStep failingStep = ReviewStep::Request;
    int latencyFrames = 2;
};

// The sandbox behind every ReviewManager of the process. There is no store here: a granted flow only
// writes a line to the log (a real store may or may not show its dialog, and never says which).
// Scriptable from tests and the automation console.
class StoreReview {
public:
    static void Configure(const StoreReviewSettings& settings);
    static const StoreReviewSettings& Settings();
    // The answer of the next review flow only (taken when it is requested); later ones get the standing answer.
    static void SetNextResult(ReviewErrorCode error, ReviewStep failingStep = ReviewStep::Request);
    // Requests and launches seen since the last reset.
    static int RequestCount();
    static int LaunchCount();
    static void ResetForTests();
};

// The review service's manager, as the store's plug-in gives it to the game.
class ReviewManager {
public:
    std::shared_ptr<RequestReviewOperation> RequestReviewFlow();
    std::shared_ptr<LaunchReviewOperation> LaunchReviewFlow(const ReviewInfo& info);

private:
    uint64_t grantedFlow = 0;
    // A flow whose launch is scripted to fail.
    uint64_t failingLaunchFlow = 0;
    ReviewErrorCode launchError = ReviewErrorCode::NoError;
};

}  // namespace Sdk::Review
