#pragma once

#include <functional>
#include <memory>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"
#include "sdk/Review/StoreReview.h"

namespace Ostrel::ThirdParties {

// Asks the store's in-app review service for its review dialog and tells the caller when that did not
// work, so that the caller can fall back to something else. Lives on "ReviewManager", which survives scene loads.
class ThirdPartyReviewManager : public Engine::Component {
public:
    // The one manager, made on first use.
    static ThirdPartyReviewManager* Instance();

    // Starts a review flow, dropping one still under way; onErrorAction (may be empty) runs once, on the
    // main thread, if the request or the launch fails. Success is not reported.
    void RequestReviewFlow(std::function<void()> onErrorAction);

    void Awake() override;

private:
    Engine::Routine RequestFlow();
    void Fail(Sdk::Review::ReviewErrorCode error);

    std::unique_ptr<Sdk::Review::ReviewManager> reviewManager;
    // A handle, so that a new world (tests, a restart) makes a new manager instead of using a dead one.
    static Engine::Ref<ThirdPartyReviewManager> _instance;
    Engine::RoutineId requestFlowCoroutine;
    std::function<void()> onErrorAction;
};

}  // namespace Ostrel::ThirdParties
