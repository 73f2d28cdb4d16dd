#include "sdk/MobileAds/SandboxOverlay.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/World.h"
#include "engine/UI/Canvas.h"
#include "sdk/MobileAds/Network.h"

namespace Sdk::MobileAds::Detail {

SandboxOverlay* SandboxOverlay::Create() {
    if (!Engine::World::Current()) return nullptr;
    Engine::GameObject* root = Engine::GameObject::CreateUI("[OstrelSandboxAds]");
    Engine::GameObject::DontDestroyOnLoad(root);
    root->AddComponent<Engine::Canvas>()->SetSortingOrder(Sandbox::SortingOrder);
    return root->AddComponent<SandboxOverlay>();
}

void SandboxOverlay::Update() { Network::Get().Tick(); }

void SandboxOverlay::Refresh() {}

}  // namespace Sdk::MobileAds::Detail
