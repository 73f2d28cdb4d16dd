/*
 * Binds a column of buttons to the game-services panel component on the layout's root; the clicks
 * go straight to the panel.
 */
#include "content/Scenes/TestGameServicesScene.h"

#include "content/Scenes/TestSceneLayout.h"
#include "ostrel/UI/OstrelButton.h"
#include "thirdparties/GameServices/Test/PanelTestGameServices.h"

namespace Content {

using Ostrel::ThirdParties::GameServices::PanelTestGameServices;

void BuildTestGameServicesScene() {
    TestSceneLayout layout("PanelTestGameServices", "Game services");
    auto* panel = layout.Root()->AddComponent<PanelTestGameServices>();
    // No button is tied to the sign-in state here, so achievements and leaderboard can be pressed
    // before signing in, and the panel has to deal with that.
    layout.AddButton("Authenticate", "Sign in")->OnClick.Subscribe([panel] { panel->Authenticate(); });
    layout.AddButton("SignOut", "Sign out")->OnClick.Subscribe([panel] { panel->SignOut(); });
    layout.AddButton("ShowAchievementsUI", "Achievements")->OnClick.Subscribe([panel] { panel->ShowAchievementsUI(); });
    layout.AddButton("ShowLeaderboardUI", "Leaderboard")->OnClick.Subscribe([panel] { panel->ShowLeaderboardUI(); });
    layout.AddButton("GoToAdsScene", "Ads test scene")->OnClick.Subscribe([panel] { panel->GoToAdsScene(); });
}

}  // namespace Content
