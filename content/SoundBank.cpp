#include "content/SoundBank.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace Content {

namespace {
constexpr int rate = 22050;

struct Note {
    float frequency;  // Hz; 0 is a rest
    float seconds;
};

// A short tune of sine notes with a soft attack and decay, so clips neither click nor drone.
Engine::AudioClipRef Tune(const char* name, const std::vector<Note>& notes, float volume = 0.5f) {
    auto clip = std::make_shared<Engine::AudioClip>();
    clip->Name = name;
    clip->SampleRate = rate;
    clip->Channels = 1;
    for (const Note& note : notes) {
        const int count = static_cast<int>(note.seconds * rate);
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / rate;
            const float attack = std::min(1.0f, t / 0.01f);
            const float decay = std::exp(-4.0f * t / note.seconds);
            const float wave = note.frequency > 0.0f ? std::sin(2.0f * std::numbers::pi_v<float> * note.frequency * t) : 0.0f;
            clip->Samples.push_back(static_cast<int16_t>(wave * attack * decay * volume * 32767.0f));
        }
    }
    return clip;
}
}  // namespace

Ostrel::Games::Merge::SoundRefs MakeSounds() {
    Ostrel::Games::Merge::SoundRefs s;
    std::vector<Note> melody;
    const float scale[] = {261.6f, 329.6f, 392.0f, 523.3f, 392.0f, 329.6f, 293.7f, 349.2f,
                           440.0f, 587.3f, 440.0f, 349.2f, 246.9f, 293.7f, 392.0f, 493.9f};
    for (int bar = 0; bar < 2; ++bar)
        for (float f : scale) melody.push_back({f, 0.25f});
    s.music = Tune("music", melody, 0.25f);
    s.coinProduction = Tune("coinProduction", {{1318.5f, 0.06f}, {1760.0f, 0.12f}}, 0.3f);
    s.newTile = Tune("newTile", {{523.3f, 0.1f}, {659.3f, 0.1f}, {784.0f, 0.25f}});
    s.pickPiece = Tune("pickPiece", {{660.0f, 0.08f}});
    s.placePiece = Tune("placePiece", {{440.0f, 0.08f}});
    s.mergePiece = Tune("mergePiece", {{587.3f, 0.08f}, {880.0f, 0.18f}});
    s.fallBox = Tune("fallBox", {{300.0f, 0.15f}, {200.0f, 0.2f}});
    s.openBox = Tune("openBox", {{700.0f, 0.06f}, {1000.0f, 0.12f}});
    s.tapBox = Tune("tapBox", {{520.0f, 0.07f}});
    s.tapBoxFull = Tune("tapBoxFull", {{180.0f, 0.15f}});
    s.openPopup = Tune("openPopup", {{500.0f, 0.06f}, {750.0f, 0.1f}});
    s.closePopup = Tune("closePopup", {{750.0f, 0.06f}, {500.0f, 0.1f}});
    s.clickButton = Tune("clickButton", {{900.0f, 0.05f}});
    s.newPiece = Tune("newPiece", {{523.3f, 0.12f}, {659.3f, 0.12f}, {784.0f, 0.12f}, {1046.5f, 0.35f}});
    s.shopBuyPiece = Tune("shopBuyPiece", {{1174.7f, 0.08f}, {1568.0f, 0.16f}});
    s.roulette = Tune("roulette", {{400.0f, 0.05f}, {450.0f, 0.05f}, {500.0f, 0.05f}, {550.0f, 0.05f}});
    s.rouletteEnd = Tune("rouletteEnd", {{784.0f, 0.1f}, {1046.5f, 0.3f}});
    s.claimReward = Tune("claimReward", {{880.0f, 0.08f}, {1108.7f, 0.08f}, {1318.5f, 0.25f}});
    return s;
}

}  // namespace Content
