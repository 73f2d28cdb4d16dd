/*
 * Adds a click sound to the base button and picks a readable caption colour for a tint. The base
 * class handles the click first, and the sound is looked up only when a Game exists.
 */
#include "game/UI/MergeButton.h"

#include <cmath>

#include "game/Game.h"
#include "ostrel/Audio/AudioManager.h"

namespace Ostrel::Games::Merge {

Engine::Color MergeButton::CaptionInkOn(Engine::Color tint) {
    auto linear = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    const Engine::Color dark = Engine::Color::FromRGBA32(43, 24, 6);
    auto luminance = [&linear](Engine::Color c) {
        return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    };
    // Whichever stands out more (WCAG's ratios of white's and the ink's luminance to the tint's).
    const float behind = luminance(tint);
    // A black tint gives white 1.05/0.05 = 21, so white wins; on a white tint it gets 1 and the
    // ink about 17.
    const float onWhite = 1.05f / (behind + 0.05f);
    const float onDark = (behind + 0.05f) / (luminance(dark) + 0.05f);
    return onWhite >= onDark ? Engine::Color::White() : dark;
}

void MergeButton::OnPointerClick(const Engine::PointerEventData& eventData) {
    OstrelButton::OnPointerClick(eventData);
    if (playOnPointerClickSound && Game::Instance()) Ostrel::Audio::AudioManager::PlaySFX(Game::Sounds().ClickButton());
}

}  // namespace Ostrel::Games::Merge
