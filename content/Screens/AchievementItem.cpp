/*
 * Builds one row of the achievements screen and binds its parts to the game's AchievementItem
 * component. The texts that vary start empty and the medal has no picture, for the game code to
 * fill in. The row finds its own place from the number of children its parent already has.
 */
#include "content/Screens/AchievementItem.h"

#include "content/GameContent.h"
#include "content/Screens/ScreenStyle.h"
#include "game/UI/AchievementItem.h"
#include "game/UI/MergeButton.h"

namespace Content {

using namespace ScreenStyle;

// An achievement slot; the template stacks the slots top down, in the order they are made.
Merge::AchievementItem* BuildAchievementItem(Transform* parent) {
    // Nine units more than the row's own height of 176, which makes the gap between rows.
    constexpr float rowHeight = 185.0f;
    // Must be read before Element adds this row to the parent, or every row would sit one place
    // too low. Rows 0, 1 and 2 are centred at -92.5, -277.5 and -462.5. Any other child of the
    // parent would count as a row and push the slots down; without a parent the index is 0.
    const int i = parent ? parent->ChildCount() : 0;
    GameObject* root = Ui::Element("AchievementItem", parent, top, {0.0f, -rowHeight * (static_cast<float>(i) + 0.5f)},
                                   {950.0f, 176.0f});
    // The background stays a raycast target, while the medal, star and progress images turn theirs
    // off so that they do not catch touches.
    Ui::AddImage(root, Picture("ui_slot", 950, 176), Color::FromRGBA32(70, 58, 140));
    Transform* r = root->GetTransform();
    auto* item = root->AddComponent<Merge::AchievementItem>();

    GameObject* medalSlot = Ui::Element("medalSlot", r, {0.0f, 0.5f}, {80.0f, 0.0f}, {124.0f, 124.0f});
    // An empty medal until the first one is earned; the medal covers it exactly.
    Ui::AddImage(medalSlot, Picture("ui_medal_slot", 124, 124), Color::FromRGBA32(150, 136, 210, 200))
        ->SetRaycastTarget(false);
    item->medalImage =
        Ui::AddImage(Ui::Element("medalImage", medalSlot->GetTransform(), centre, {}, {96.0f, 96.0f}), nullptr);
    item->medalImage->SetRaycastTarget(false);

    item->nameText = Ui::AddText(Ui::Element("nameText", r, {0.0f, 1.0f}, {300.0f, -36.0f}, {300.0f, 52.0f}), "", 42.0f,
                                 gold, Engine::Text::Alignment::Left);
    // The stars are centred at 490, 540 and 590, to the right of the name, which ends at 450. Each
    // lit star stretches over an unlit one, and they are stored left to right, so stars[0] is the
    // leftmost.
    for (int k = 0; k < 3; ++k) {
        GameObject* starSlot = Ui::Element("starSlot_" + std::to_string(k), r, {0.0f, 1.0f},
                                           {490.0f + 50.0f * static_cast<float>(k), -36.0f}, {46.0f, 46.0f});
        Ui::AddImage(starSlot, Picture("star_off", 64, 64))->SetRaycastTarget(false);
        Engine::Image* star = Ui::AddImage(Ui::Stretched("star", starSlot->GetTransform()), Picture("star_on", 64, 64));
        star->SetRaycastTarget(false);
        item->stars.push_back(star);
    }
    item->descriptionText =
        Ui::AddText(Ui::Element("descriptionText", r, {0.0f, 0.5f}, {410.0f, 0.0f}, {520.0f, 44.0f}), "", 28.0f,
                    Color{}, Engine::Text::Alignment::Left);
    // Spans 150 to 630 across the row, starting at the same left edge as the name and description
    // and ending before the button, which begins at 690.
    GameObject* bar = Ui::Element("progressBar", r, {0.0f, 0.0f}, {390.0f, 38.0f}, {480.0f, 36.0f});
    Ui::AddImage(bar, nullptr, Color{0.0f, 0.0f, 0.0f, 0.5f})->SetRaycastTarget(false);
    item->progressBar = bar;
    // Stretched over the whole bar, so that a horizontal fill is a share of the bar's full width.
    item->progressBarImage =
        Ui::AddImage(Ui::Stretched("progressBarImage", bar->GetTransform()), nullptr, Color::FromRGBA32(120, 230, 90));
    item->progressBarImage->SetFillMethod(Engine::Image::FillMethod::Horizontal);
    item->progressBarImage->SetRaycastTarget(false);
    item->progressText = Ui::AddText(Ui::Stretched("progressText", bar->GetTransform()), "", 26.0f);

    item->rewardButton =
        Ui::Button<Merge::MergeButton>("rewardButton", r, {1.0f, 0.5f}, {-140.0f, 0.0f}, {240.0f, 124.0f},
                                       Picture("ui_button", 240, 124), Color::FromRGBA32(60, 200, 90));
    // A claim has its own sound, and a press that claims nothing is silent.
    item->rewardButton->playOnPointerClickSound = false;
    // Relies on Ui::Button keeping the picture on the same object as the button component.
    item->rewardButtonImage = item->rewardButton->GetComponent<Engine::Image>();
    Transform* b = item->rewardButton->GetTransform();
    Ui::AddText(Ui::Element("caption", b, top, {0.0f, -30.0f}, {230.0f, 40.0f}), "CLAIM", 30.0f);
    item->rewardText = Ui::AddText(Ui::Element("rewardText", b, bottom, {0.0f, 38.0f}, {230.0f, 44.0f}), "", 34.0f);
    // Get is called here, so a row must not be built while the content itself is still loading.
    item->rewardText->SetSpriteAsset(0, GameContent::Get().sprites.coin);
    return item;
}

}  // namespace Content
