/*
 * Answers the two steps of a review flow, request and then launch, from a script held in one
 * process-wide SandboxState. The request takes the script for the whole flow; if granted, it hands
 * out a flow id and the manager remembers that id, along with a failure meant for the launch. The
 * launch compares the id it receives with what the manager remembers. Both steps settle their
 * result during the call and leave only its delivery to Sdk::AnswerLater.
 */
#include "sdk/Review/StoreReview.h"

#include <functional>
#include <optional>

#include "engine/Core/Log.h"
#include "engine/Core/ProcessState.h"
#include "engine/Core/World.h"
#include "sdk/Common/MainThread.h"

namespace Sdk::Review {

namespace {
// One scripted outcome for a whole flow. With NoError both steps succeed and failingStep has no
// effect.
struct Answer {
    ReviewErrorCode error = ReviewErrorCode::NoError;
    ReviewStep failingStep = ReviewStep::Request;
};

struct SandboxState {
    StoreReviewSettings settings;
    std::optional<Answer> next;
    int requests = 0;
    int launches = 0;
    // Shared by all managers, so two of them do not hand out the same id between resets. It is
    // incremented before use: the first flow is 1, and 0 stays free to mean no flow.
    uint64_t lastFlow = 0;
};

SandboxState& State() {
    static SandboxState state;
    return state;
}

}  // namespace

const char* ToString(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::ErrorUnknown:
            return "ErrorUnknown";
        case ReviewErrorCode::PlayStoreNotFound:
            return "PlayStoreNotFound";
        case ReviewErrorCode::ErrorRequestFlowInvalid:
            return "ErrorRequestFlowInvalid";
        case ReviewErrorCode::ErrorLaunchFlowInvalid:
            return "ErrorLaunchFlowInvalid";
    }
    return "ErrorUnknown";
}

void StoreReview::Configure(const StoreReviewSettings& settings) {
    State().settings = settings;
}
const StoreReviewSettings& StoreReview::Settings() {
    return State().settings;
}

void StoreReview::SetNextResult(ReviewErrorCode error, ReviewStep failingStep) {
    State().next = Answer{error, failingStep};
}

int StoreReview::RequestCount() {
    return State().requests;
}
int StoreReview::LaunchCount() {
    return State().launches;
}

void StoreReview::ResetForTests() {
    State() = SandboxState{};
}

std::shared_ptr<RequestReviewOperation> ReviewManager::RequestReviewFlow() {
    SandboxState& s = State();
    ++s.requests;
    // A one-time answer wins over the standing one and is cleared right after, even when the
    // failure it describes only shows at the launch.
    const Answer answer = s.next.value_or(Answer{s.settings.error, s.settings.failingStep});
    s.next.reset();

    auto operation = std::make_shared<RequestReviewOperation>();
    ReviewErrorCode error = ReviewErrorCode::NoError;
    ReviewInfo info;
    if (answer.error != ReviewErrorCode::NoError && answer.failingStep == ReviewStep::Request) {
        error = answer.error;
    } else {
        info.FlowId = ++s.lastFlow;
        // A new grant replaces the manager's earlier one, so an older ReviewInfo stops being
        // valid. With ErrorUnknown scripted for the launch of flow 1, grantedFlow and
        // failingLaunchFlow are both 1, and launching 1 yields ErrorUnknown; without a failure
        // failingLaunchFlow is 0, which no granted id equals.
        grantedFlow = info.FlowId;
        failingLaunchFlow = answer.error != ReviewErrorCode::NoError ? info.FlowId : 0;
        launchError = answer.error;
    }
    // The lambda holds a shared pointer, so the operation lives until it is answered even if the
    // caller drops its own.
    Sdk::AnswerLater("StoreReview", s.settings.latencyFrames,
                     [operation, error, info] { operation->Finish(error, info); });
    return operation;
}

std::shared_ptr<LaunchReviewOperation> ReviewManager::LaunchReviewFlow(const ReviewInfo& info) {
    SandboxState& s = State();
    ++s.launches;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    // A review information serves one launch only, as in the store.
    if (info.FlowId == 0 || info.FlowId != grantedFlow) {
        // Id 0 needs its own test: it is what a refused request returns, and grantedFlow is also 0
        // when nothing is granted, so comparing the two alone would let it through.
        error = ReviewErrorCode::ErrorLaunchFlowInvalid;
    } else if (info.FlowId == failingLaunchFlow) {
        error = launchError;
    } else {
        Engine::Log::Info("StoreReview: review flow launched (the store decides whether its dialog shows)");
    }
    // Cleared whatever the outcome, so a failed launch uses up the grant as well and the game must
    // request again.
    grantedFlow = 0;
    auto operation = std::make_shared<LaunchReviewOperation>();
    Sdk::AnswerLater("StoreReview", s.settings.latencyFrames,
                     [operation, error] { operation->Finish(error, NoResult{}); });
    return operation;
}

namespace {
const Engine::ProcessState::Entry storeReviewReset{"store review", Engine::ProcessState::Scope::Machine,
                                                   Engine::ProcessState::SdkRank, &StoreReview::ResetForTests};
}  // namespace

}  // namespace Sdk::Review
