/*
 * Runs the base button's click first, then plays the click sound if enabled and a Game exists to
 * supply it.
 */
#include "game/UI/MergeButton.h"

#include "game/Game.h"
#include "ostrel/Audio/AudioManager.h"

namespace Ostrel::Games::Merge {

void MergeButton::OnPointerClick(const Engine::PointerEventData& eventData) {
    OstrelButton::OnPointerClick(eventData);
    if (playOnPointerClickSound && Game::Instance()) Ostrel::Audio::AudioManager::PlaySFX(Game::Sounds().ClickButton());
}

}  // namespace Ostrel::Games::Merge
