// The built sounds as the player hears them: each clip decoded by SDL_mixer exactly as the game decodes it, then
// measured. Loudness is a gated RMS, as tools/sound/ levels the clips: 10 ms blocks, those more than 20 dB under
// the loudest block left out, in dB of full scale (a full-scale square wave is 0 dB).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/SoundBank.h"
#include "content/SoundData.h"
#include "engine/Backends/Sdl/SdlAudio.h"
#include "game/UI/UISettings.h"

namespace {

constexpr int rate = 44100;
// What an effect is levelled to, and how far one may stray from it.
constexpr double effectsDb = -20.0;
constexpr double effectsBandDb = 2.0;
// How far under the effects the music sounds at the game's volumes (effects 1.0, music UISettings' 0.6).
constexpr double musicUnderMinDb = 4.0;
constexpr double musicUnderMaxDb = 8.0;
constexpr double peakCeilingDb = -1.0;
// Effects last from a tick to a chime; the theme is a loop of one to two minutes.
constexpr double effectMinSeconds = 0.02, effectMaxSeconds = 2.0;
constexpr double musicMinSeconds = 60.0, musicMaxSeconds = 120.0;
// A clip's mean (per channel) stays under this fraction of full scale (-60 dB).
constexpr double dcLimit = 0.001;
// The first and last samples of an effect: no step out of or into silence above -50 dBFS.
constexpr double edgeLimitDb = -50.0;

double ToDb(double ratio) {
    return 20.0 * std::log10(ratio);
}

struct Decoded {
    std::vector<int16_t> Samples;  // interleaved, the device's channels
    int Channels = 0;
    size_t Frames() const { return Samples.size() / static_cast<size_t>(Channels); }
    double Seconds() const { return static_cast<double>(Frames()) / rate; }
    int16_t At(size_t frame, int channel) const {
        return Samples[frame * static_cast<size_t>(Channels) + static_cast<size_t>(channel)];
    }
};

double PeakDb(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return ToDb(peak / 32768.0);
}

double LoudnessDb(const Decoded& clip) {
    const size_t block = static_cast<size_t>(rate / 100) * static_cast<size_t>(clip.Channels);
    std::vector<double> powers;
    for (size_t start = 0; start < clip.Samples.size(); start += block) {
        const size_t end = std::min(clip.Samples.size(), start + block);
        double sum = 0.0;
        for (size_t i = start; i < end; ++i) sum += static_cast<double>(clip.Samples[i]) * clip.Samples[i];
        powers.push_back(sum / (static_cast<double>(end - start) * 32768.0 * 32768.0));
    }
    const double loudest = *std::max_element(powers.begin(), powers.end());
    double kept = 0.0;
    int count = 0;
    for (double p : powers)
        if (p >= loudest * 0.01) {
            kept += p;
            ++count;
        }
    return 10.0 * std::log10(kept / count);
}

// The largest step between neighbouring samples of one channel within frames [from, to).
int LargestStep(const Decoded& clip, size_t from, size_t to) {
    int largest = 0;
    for (size_t f = from + 1; f < to; ++f)
        for (int c = 0; c < clip.Channels; ++c)
            largest = std::max(largest, std::abs(clip.At(f, c) - clip.At(f - 1, c)));
    return largest;
}

// SDL's dummy driver stands in for a sound card, at the rate and format the game asks for.
class SoundClipsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = new Engine::SdlAudio();
        std::string error;
        ASSERT_TRUE(audio->Open(error)) << error;
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        ASSERT_EQ(frequency, rate);
        ASSERT_EQ(format, AUDIO_S16SYS);
        for (const Content::SoundData& data : Content::SoundClips()) {
            Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data.Ogg, static_cast<int>(data.Size)), 1);
            ASSERT_NE(chunk, nullptr) << data.Name << ": " << Mix_GetError();
            Decoded& d = decoded[data.Name];
            d.Channels = channels;
            const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
            d.Samples.assign(samples, samples + chunk->alen / sizeof(int16_t));
            Mix_FreeChunk(chunk);
        }
    }
    static void TearDownTestSuite() {
        delete audio;
        audio = nullptr;
        decoded.clear();
    }

    static bool IsMusic(std::string_view name) { return name == "music"; }

    static double EffectsMeanDb() {
        double sum = 0.0;
        int count = 0;
        for (const auto& [name, clip] : decoded)
            if (!IsMusic(name)) {
                sum += LoudnessDb(clip);
                ++count;
            }
        return sum / count;
    }

    static inline Engine::SdlAudio* audio = nullptr;
    static inline std::map<std::string, Decoded> decoded;
};

TEST_F(SoundClipsTest, EveryClipTheGameNamesIsBuiltAndDecodesToTheLengthItDeclares) {
    const Ostrel::Games::Merge::SoundRefs refs = Content::MakeSounds();
    const Engine::AudioClipRef named[] = {
        refs.music,       refs.coinProduction, refs.newTile,      refs.pickPiece,  refs.placePiece,  refs.mergePiece,
        refs.fallBox,     refs.openBox,        refs.tapBox,       refs.tapBoxFull, refs.openPopup,   refs.closePopup,
        refs.clickButton, refs.newPiece,       refs.shopBuyPiece, refs.roulette,   refs.rouletteEnd, refs.claimReward};
    for (const Engine::AudioClipRef& clip : named) {
        ASSERT_NE(clip, nullptr);
        SCOPED_TRACE(clip->Name);
        ASSERT_EQ(decoded.count(clip->Name), 1u);
        const Decoded& d = decoded.at(clip->Name);
        EXPECT_EQ(clip->SampleRate, rate);
        EXPECT_EQ(clip->Channels, IsMusic(clip->Name) ? 2 : 1);
        // What a headless run counts as the clip's length is the length the player hears.
        EXPECT_EQ(clip->Frames(), d.Frames());
        const double seconds = d.Seconds();
        if (IsMusic(clip->Name)) {
            EXPECT_TRUE(clip->Streamed);
            EXPECT_GE(seconds, musicMinSeconds);
            EXPECT_LE(seconds, musicMaxSeconds);
        } else {
            EXPECT_FALSE(clip->Streamed);
            EXPECT_GE(seconds, effectMinSeconds);
            EXPECT_LE(seconds, effectMaxSeconds);
        }
    }
    EXPECT_EQ(decoded.size(), std::size(named));
}

TEST_F(SoundClipsTest, EveryClipPeaksBelowTheCeilingWithoutDcOrClicksAtItsEdges) {
    for (const auto& [name, clip] : decoded) {
        SCOPED_TRACE(name);
        EXPECT_LE(PeakDb(clip.Samples), peakCeilingDb);
        for (int c = 0; c < clip.Channels; ++c) {
            double sum = 0.0;
            for (size_t f = 0; f < clip.Frames(); ++f) sum += clip.At(f, c);
            EXPECT_LE(std::abs(sum / static_cast<double>(clip.Frames()) / 32768.0), dcLimit) << "channel " << c;
            // The music's edges are its loop point, checked below.
            if (IsMusic(name)) continue;
            EXPECT_LE(ToDb(std::abs(clip.At(0, c)) / 32768.0), edgeLimitDb) << "first sample";
            EXPECT_LE(ToDb(std::abs(clip.At(clip.Frames() - 1, c)) / 32768.0), edgeLimitDb) << "last sample";
        }
    }
}

TEST_F(SoundClipsTest, EffectsShareOneLoudnessAndTheMusicSitsUnderThemAtTheGamesVolumes) {
    for (const auto& [name, clip] : decoded) {
        if (IsMusic(name)) continue;
        SCOPED_TRACE(name);
        EXPECT_NEAR(LoudnessDb(clip), effectsDb, effectsBandDb);
    }
    const double musicHeardDb = LoudnessDb(decoded.at("music")) + ToDb(Ostrel::Games::Merge::UISettings::musicOnVolume);
    const double under = EffectsMeanDb() - musicHeardDb;
    EXPECT_GE(under, musicUnderMinDb);
    EXPECT_LE(under, musicUnderMaxDb);
}

TEST_F(SoundClipsTest, ThreeCoinsAtOnceStayBelowTheCeiling) {
    // The game lets three coin sounds play together; started on the same sample they add up the most.
    const Decoded& coin = decoded.at("coinProduction");
    std::vector<int16_t> three;
    for (int16_t s : coin.Samples) three.push_back(static_cast<int16_t>(std::clamp(3 * s, -32768, 32767)));
    EXPECT_LE(PeakDb(three), peakCeilingDb);
}

TEST_F(SoundClipsTest, TheMusicWrapsWithoutASeam) {
    // The step from the last sample to the first is no larger than the largest step in the last 50 ms: the
    // first 50 ms may hold the loop's own attack, whose steps would hide a seam.
    const Decoded& music = decoded.at("music");
    const size_t window = rate / 20;
    const size_t frames = music.Frames();
    ASSERT_GT(frames, window);
    const int ending = LargestStep(music, frames - window, frames);
    int across = 0;
    for (int c = 0; c < music.Channels; ++c)
        across = std::max(across, std::abs(music.At(0, c) - music.At(frames - 1, c)));
    EXPECT_LE(across, ending);
}

}  // namespace
