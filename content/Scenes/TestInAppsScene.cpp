/*
 * Shows a note and, under it, one button bound to the panel component on the root.
 */
#include "content/Scenes/TestInAppsScene.h"

#include "content/Scenes/TestSceneLayout.h"
#include "ostrel/UI/OstrelButton.h"
#include "thirdparties/InApps/Test/PanelTestInApps.h"

namespace Content {

using Ostrel::ThirdParties::InApps::PanelTestInApps;

void BuildTestInAppsScene() {
    TestSceneLayout layout("PanelTestInApps", "In-app purchases");
    auto* panel = layout.Root()->AddComponent<PanelTestInApps>();
    // Added first to take the top of the column: it moves the next free edge from -330 to -570.
    layout.AddNote("This game sells nothing:\nthere are no in-app purchases to test.", 200.0f);
    layout.AddButton("GoToAdsScene", "Ads test scene")->OnClick.Subscribe([panel] { panel->GoToAdsScene(); });
}

}  // namespace Content
