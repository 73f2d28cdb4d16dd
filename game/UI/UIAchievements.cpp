#include "game/UI/UIAchievements.h"

#include <string>
#include <utility>

#include "engine/Core/GameObject.h"
#include "game/Game.h"
#include "game/Progress.h"
#include "game/UI/AchievementItem.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIBoard.h"

namespace Ostrel::Games::Merge {

void UIAchievements::Awake() {
    if (closeButton) closeButton->OnClick.Subscribe([this] { OnCloseButtonClick(); });
    // Active until its Start has made the rows, so the main scene's first frame would draw (and rasterise) it;
    // transparent, as a closed popup is, it costs that frame nothing. Show fades it in from there.
    if (canvasGroup) canvasGroup->SetAlpha(0.0f);
}

void UIAchievements::Start() {
    const Merge::AchievementDefs& defs = Game::AchievementDefs();
    ProgressData& data = Game::Progress().Data();
    const std::pair<const AchievementDef*, AchievementData*> achievements[] = {
        {&defs.DiscoverNewPieces(), &data.DiscoveredNewPieces},
        {&defs.ReachLevel(), &data.ReachedLevel},
        {&defs.BuyPieces(), &data.BoughtPieces},
        {&defs.DoMerges(), &data.MergesDone},
        {&defs.TapBox(), &data.BoxTapped},
        {&defs.OpenBoxes(), &data.OpenedBoxes},
        {&defs.OpenMysteryBoxes(), &data.OpenedMysteryBoxes},
        {&defs.UpgradePieces(), &data.UpgradedPieces},
    };
    for (const auto& [def, record] : achievements)
        if (AchievementItem* item = AddSlot()) item->Init(*def, *record);
    GetGameObject()->SetActive(false);
}

AchievementItem* UIAchievements::AddSlot() {
    AchievementItem* item = slotTemplate.Instantiate(content);
    // A failed instantiation adds nothing to the list, so the names stay consecutive:
    // AchievementItem_0, AchievementItem_1 and so on.
    if (!item) return nullptr;
    // Named by position, so that the slots can be found by name (console, tests).
    item->GetGameObject()->SetName("AchievementItem_" + std::to_string(slots.size()));
    slots.push_back(item);
    return item;
}

void UIAchievements::Show() {
    MergePanel::Show();
    Refresh();
    // The flag is cleared before the board reads it again; the other way round the marker would
    // stay lit.
    Game::Progress().Data().AchievementsCTA = false;
    Game::UIBoard()->CheckAchievementsCallToAction();
}

void UIAchievements::Refresh() {
    for (AchievementItem* item : slots) item->Refresh();
}

void UIAchievements::OnCloseButtonClick() {
    Hide();
}

}  // namespace Ostrel::Games::Merge
