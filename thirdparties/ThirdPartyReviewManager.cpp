#include "thirdparties/ThirdPartyReviewManager.h"

#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"

namespace Ostrel::ThirdParties {

using Sdk::Review::ReviewErrorCode;

Engine::Ref<ThirdPartyReviewManager> ThirdPartyReviewManager::_instance;

ThirdPartyReviewManager* ThirdPartyReviewManager::Instance() {
    if (!_instance) {
        Engine::GameObject* go = Engine::GameObject::Create("ReviewManager");
        _instance = go->AddComponent<ThirdPartyReviewManager>();
        Engine::GameObject::DontDestroyOnLoad(go);
    }
    return _instance.Get();
}

void ThirdPartyReviewManager::Awake() {
    if (!reviewManager) reviewManager = std::make_unique<Sdk::Review::ReviewManager>();
}

void ThirdPartyReviewManager::RequestReviewFlow(std::function<void()> action) {
    onErrorAction = std::move(action);
    if (requestFlowCoroutine) StopRoutine(requestFlowCoroutine);
    requestFlowCoroutine = {};
    // Made inside a creation batch, the manager is not awake yet; the service comes with the first request then.
    if (!reviewManager) reviewManager = std::make_unique<Sdk::Review::ReviewManager>();
    requestFlowCoroutine = StartRoutine(RequestFlow());
}

Engine::Routine ThirdPartyReviewManager::RequestFlow() {
    // Awaiters are named: GCC 12 destroys a temporary awaiter holding a shared_ptr twice.
    auto request = reviewManager->RequestReviewFlow();
    Engine::WaitForOperation requested{request};
    co_await requested;
    if (request->Error() != ReviewErrorCode::NoError) {
        Fail(request->Error());
        co_return;
    }
    auto launch = reviewManager->LaunchReviewFlow(request->GetResult());
    Engine::WaitForOperation launched{launch};
    co_await launched;
    if (launch->Error() != ReviewErrorCode::NoError) {
        Fail(launch->Error());
        co_return;
    }
    requestFlowCoroutine = {};
}

void ThirdPartyReviewManager::Fail(ReviewErrorCode error) {
    Engine::Log::Error(std::string("Error al pedir review FLow -> ") + Sdk::Review::ToString(error));
    // Forgotten before the action runs: the action may well start a new request.
    requestFlowCoroutine = {};
    if (auto action = onErrorAction) action();
}

}  // namespace Ostrel::ThirdParties
