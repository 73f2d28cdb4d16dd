#include "content/SoundBank.h"

#include <string_view>

#include "content/SoundData.h"

namespace Content {

namespace {
Engine::AudioClipRef Clip(std::string_view name) {
    for (const SoundData& data : SoundClips()) {
        if (name != data.Name) continue;
        auto clip = std::make_shared<Engine::AudioClip>();
        clip->Name = data.Name;
        clip->SampleRate = data.SampleRate;
        clip->Channels = data.Channels;
        clip->Encoded = {data.Ogg, data.Size};
        clip->EncodedFrames = data.Frames;
        // The theme runs for minutes: decoded whole it would take tens of megabytes and a long first play.
        clip->Streamed = name == "music";
        return clip;
    }
    return nullptr;  // an absent clip is simply not played
}
}  // namespace

Ostrel::Games::Merge::SoundRefs MakeSounds() {
    Ostrel::Games::Merge::SoundRefs s;
    s.music = Clip("music");
    s.coinProduction = Clip("coinProduction");
    s.newTile = Clip("newTile");
    s.pickPiece = Clip("pickPiece");
    s.placePiece = Clip("placePiece");
    s.mergePiece = Clip("mergePiece");
    s.fallBox = Clip("fallBox");
    s.openBox = Clip("openBox");
    s.tapBox = Clip("tapBox");
    s.tapBoxFull = Clip("tapBoxFull");
    s.openPopup = Clip("openPopup");
    s.closePopup = Clip("closePopup");
    s.clickButton = Clip("clickButton");
    s.newPiece = Clip("newPiece");
    s.shopBuyPiece = Clip("shopBuyPiece");
    s.roulette = Clip("roulette");
    s.rouletteEnd = Clip("rouletteEnd");
    s.claimReward = Clip("claimReward");
    return s;
}

}  // namespace Content
