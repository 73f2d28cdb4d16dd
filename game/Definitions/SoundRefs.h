/*
 * Gathers the sound clips in one record that the scene hands to Game. Callers fetch a clip through
 * Game::Sounds() and pass it to AudioManager, as Box::Init does with the falling box and
 * Game::Start with the music.
 */
#pragma once

#include "engine/Audio/AudioClip.h"

namespace Ostrel::Games::Merge {

// The game's sound clips; an absent clip is simply not played.
struct SoundRefs {
    // Played through PlayMusic, whose volume is separate from that of the effects: Game::Start
    // sets 0.6 or 0 for music, and 1 or 0 for effects, by the player's settings.
    Engine::AudioClipRef music;
    Engine::AudioClipRef coinProduction;
    Engine::AudioClipRef newTile;
    Engine::AudioClipRef pickPiece;
    Engine::AudioClipRef placePiece;
    Engine::AudioClipRef mergePiece;
    Engine::AudioClipRef fallBox;
    Engine::AudioClipRef openBox;
    Engine::AudioClipRef tapBox;
    Engine::AudioClipRef tapBoxFull;
    Engine::AudioClipRef openPopup;
    Engine::AudioClipRef closePopup;
    Engine::AudioClipRef clickButton;
    Engine::AudioClipRef newPiece;
    Engine::AudioClipRef shopBuyPiece;
    Engine::AudioClipRef roulette;
    Engine::AudioClipRef rouletteEnd;
    Engine::AudioClipRef claimReward;

    // The accessors return references into this record, so the record has to outlive their use. A
    // new clip needs a field above and an accessor here to be reached in the same way.
    const Engine::AudioClipRef& Music() const { return music; }
    const Engine::AudioClipRef& CoinProduction() const { return coinProduction; }
    const Engine::AudioClipRef& NewTile() const { return newTile; }
    const Engine::AudioClipRef& PickPiece() const { return pickPiece; }
    const Engine::AudioClipRef& PlacePiece() const { return placePiece; }
    const Engine::AudioClipRef& MergePiece() const { return mergePiece; }
    const Engine::AudioClipRef& FallBox() const { return fallBox; }
    const Engine::AudioClipRef& OpenBox() const { return openBox; }
    const Engine::AudioClipRef& TapBox() const { return tapBox; }
    const Engine::AudioClipRef& TapBoxFull() const { return tapBoxFull; }
    const Engine::AudioClipRef& OpenPopup() const { return openPopup; }
    const Engine::AudioClipRef& ClosePopup() const { return closePopup; }
    const Engine::AudioClipRef& ClickButton() const { return clickButton; }
    const Engine::AudioClipRef& NewPiece() const { return newPiece; }
    const Engine::AudioClipRef& ShopBuyPiece() const { return shopBuyPiece; }
    const Engine::AudioClipRef& Roulette() const { return roulette; }
    const Engine::AudioClipRef& RouletteEnd() const { return rouletteEnd; }
    const Engine::AudioClipRef& ClaimReward() const { return claimReward; }
};

}  // namespace Ostrel::Games::Merge
