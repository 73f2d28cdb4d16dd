/*
 * Shows one achievement and pays out its milestones one at a time. Init binds the definition and
 * the saved data, and Refresh redraws everything from them. The saved Redeemed count drives both
 * display and claim: it is the number of milestones paid and also the index of the next one. A
 * claim pays, raises that count and refreshes, so the slot moves on to the next milestone.
 */
#include "game/UI/AchievementItem.h"

#include <algorithm>
#include <string>

#include "game/Board.h"
#include "game/Economy.h"
#include "game/Game.h"
#include "game/UI/Announcer.h"
#include "game/UI/MergeButton.h"
#include "game/UI/UIAchievements.h"
#include "game/UI/UIBoard.h"
#include "ostrel/Audio/AudioManager.h"
#include "ostrel/Tweening/OstrelTween.h"

namespace Ostrel::Games::Merge {

using Ostrel::Tweening::OstrelTween;

namespace {
// Parts not wired up are skipped, so a layout may leave some out.
void SetShown(Engine::GameObject* element, bool shown) {
    if (element) element->SetActive(shown);
}
void SetShown(Engine::Component* element, bool shown) {
    if (element) element->GetGameObject()->SetActive(shown);
}

// Composite formatting of the one placeholder the descriptions use.
std::string FormatDescription(const std::string& text, int milestone) {
    // With 50, "Merge {0} times" becomes "Merge 50 times". The search resumes behind the inserted
    // number, so the loop cannot rescan its own output.
    std::string out = text;
    const std::string value = std::to_string(milestone);
    for (size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + value.size()))
        out.replace(at, 3, value);
    return out;
}

// Saved counts outside 0..3 are read as the nearest sensible state rather than indexing past the lists.
int Redeemed(const AchievementData& data) {
    // Lifts negatives to 0 only. Counts of 3 and above pass through, and the callers must stop
    // them before indexing milestones or rewards.
    return data.Redeemed < 0 ? 0 : data.Redeemed;
}
}  // namespace

void AchievementItem::Awake() {
    if (rewardButton) rewardButton->OnClick.Subscribe([this] { OnRewardButtonClick(); });
}

// Keeps pointers to both arguments, so they must outlive this item.
void AchievementItem::Init(const AchievementDef& achievementDef, AchievementData& achievementData) {
    def = &achievementDef;
    data = &achievementData;
    Refresh();
}

void AchievementItem::Refresh() {
    if (!def || !data) return;
    const int r = Redeemed(*data);
    if (nameText) nameText->SetText(def->Name);
    const auto& medals = Game::Sprites().Medals();
    if (medalImage) {
        // No medal before the first claim. A count of 2 picks medals[1], and 5 is capped to pick
        // medals[2]; a list too short hides the image.
        const bool shown = r >= 1 && medals.size() >= static_cast<size_t>(std::min(r, 3));
        SetShown(medalImage, shown);
        if (shown) medalImage->SetSprite(medals[static_cast<size_t>(std::min(r, 3) - 1)]);
    }
    for (size_t i = 0; i < stars.size(); ++i) SetShown(stars[i], static_cast<int>(i) < r);
    // All three milestones are claimed. Returning here also keeps r within 0 to 2 for the lookups
    // below.
    if (r >= 3) {
        SetShown(descriptionText, false);
        SetShown(progressBar, false);
        SetShown(rewardButton, false);
        return;
    }
    const int m = def->Milestones[static_cast<size_t>(r)];
    SetShown(descriptionText, true);
    if (descriptionText) descriptionText->SetText(FormatDescription(def->Description, m));
    SetShown(progressBar, true);
    if (progressBarImage) progressBarImage->SetFillAmount(static_cast<float>(data->Progress) / static_cast<float>(m));
    if (progressText) progressText->SetText(std::to_string(data->Progress) + "/" + std::to_string(m));
    SetShown(rewardButton, true);
    // Same test as in OnRewardButtonClick. The colour alone marks a locked reward; the button
    // still takes clicks, which that method then refuses.
    if (const UIAchievements* screen = Game::UIAchievements(); screen && rewardButtonImage)
        rewardButtonImage->SetColor(data->Progress >= m ? screen->RewardButtonNormalColor()
                                                        : screen->RewardButtonLockedColor());
    if (rewardText)
        rewardText->SetText("<sprite=0>" +
                            UIBoard::FormatMoney(Game::Board()->CoinsProduction() *
                                                 static_cast<float>(def->Rewards[static_cast<size_t>(r)])));
}

// The r > 2 test comes first so that a finished achievement never reaches the milestone lookup.
void AchievementItem::OnRewardButtonClick() {
    if (!def || !data) return;
    const int r = Redeemed(*data);
    if (r > 2 || data->Progress < def->Milestones[static_cast<size_t>(r)]) return;
    // Worked out anew from the current coin production, so it can differ from the text drawn at
    // the last Refresh. Production 2.5 with a reward factor of 20 pays 50.
    const float reward = Game::Board()->CoinsProduction() * static_cast<float>(def->Rewards[static_cast<size_t>(r)]);
    Game::Economy().AddCoins(reward);
    Announcer::CoinsCollected(reward);
    // Raised after the reward is read, as r is its index, and before Refresh, which draws the next
    // milestone from it.
    data->Redeemed = r + 1;
    Game::Buzz();
    Game::MarkDirty();
    Refresh();

    // The completion action clears the handle, so work on a copy.
    if (auto running = tween) running->Kill(true);
    const Engine::AnimationCurve& curve = Game::AnimationCurves().ButtonClicked();
    if (rewardButton)
        tween =
            OstrelTween::TweenScale(rewardButton->GetGameObject(), 0.9f, 0.15f)->SetEasing(curve)->OnComplete([this] {
                tween = nullptr;
            });
    if (medalImage) {
        // The medal's tween is not kept and so cannot be stopped; resetting the scale makes a
        // quick second claim start from full size.
        medalImage->GetTransform()->SetLocalScale({1.0f, 1.0f, 1.0f});
        OstrelTween::TweenScale(medalImage->GetGameObject(), 1.1f, 0.15f)->SetEasing(curve);
    }
    Ostrel::Audio::AudioManager::PlaySFX(Game::Sounds().ClaimReward());
}

}  // namespace Ostrel::Games::Merge
