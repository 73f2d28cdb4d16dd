/*
 * Builds the advertising test scene from the shared test layout: a PanelTestAds component on the
 * layout's root, and a button for each of its actions. Four buttons show or hide ads, and two lead
 * to the other test scenes.
 */
#include "content/Scenes/TestAdsScene.h"

#include "content/Scenes/TestSceneLayout.h"
#include "ostrel/UI/OstrelButton.h"
#include "thirdparties/Ads/Test/PanelTestAds.h"

namespace Content {

using Ostrel::ThirdParties::Ads::PanelTestAds;

void BuildTestAdsScene() {
    TestSceneLayout layout("PanelTestAds", "Ads");
    auto* panel = layout.Root()->AddComponent<PanelTestAds>();
    // Each handler copies the panel pointer. Capturing by reference would leave it pointing at a
    // local variable that is gone when this function returns, long before a click.
    layout.AddButton("ShowBanner", "Show banner")->OnClick.Subscribe([panel] { panel->ShowBanner(); });
    layout.AddButton("HideBanner", "Hide banner")->OnClick.Subscribe([panel] { panel->HideBanner(); });
    layout.AddButton("ShowIntersitial", "Interstitial")->OnClick.Subscribe([panel] { panel->ShowIntersitial(); });
    layout.AddButton("ShowRewarded", "Rewarded")->OnClick.Subscribe([panel] { panel->ShowRewarded(); });
    layout.AddButton("GoToGameServicesScene", "Game services scene")->OnClick.Subscribe([panel] {
        panel->GoToGameServicesScene();
    });
    layout.AddButton("GoToInAppsScene", "In-app scene")->OnClick.Subscribe([panel] { panel->GoToInAppsScene(); });
}

}  // namespace Content
