/*
 * Plays the game's sources through SDL_mixer and copes with a device that is still being opened.
 * Play sends a streamed clip to the single music stream and another clip to a mixer channel,
 * making the clip's chunk or stream on first use and keeping it until Close. While a background
 * opening runs, Play and Stop only edit a waiting list and the silencing calls only store flags.
 * Settle later joins the thread, takes in its result and starts the waiting music. The maps have
 * no lock, so apart from the opening itself the calls belong on one thread.
 */
#include "engine/Backends/Sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/Core/Log.h"

namespace Engine {

namespace {
constexpr int firstChannels = 32;

// Clamps before scaling to the mixer's whole steps of 0 to 128: 0.5 gives 64, and 1.7 gives 128.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

struct SdlAudio::Impl {
    struct Chunk {
        AudioClipRef Clip;  // kept so that the address stays this clip's
        Mix_Chunk* Data = nullptr;
    };
    // Which source sounds on a channel, and with what.
    struct Channel {
        // Null marks a free channel. The pointer serves as an identity, compared and looked up but
        // not followed.
        const AudioSource* Owner = nullptr;
        // What the last successful start put here, null after a failed one; IsPlaying compares it
        // with the mixer's own chunk.
        Mix_Chunk* Playing = nullptr;
    };

    // The one stream, for streamed clips, and the source it plays for.
    struct Stream {
        // SDL_mixer decodes from this clip's Encoded bytes while the stream plays, so the
        // reference must last as long as Data.
        AudioClipRef Clip;
        Mix_Music* Data = nullptr;
    };

    // Kept apart from `open` so that Close can undo a start that got the subsystem but no device.
    bool subsystem = false;
    bool open = false;
    bool paused = false;  // the application is in the background
    bool held = false;    // something covers the game
    // These three are what the device really runs at, which Convert and DecodedLength calculate
    // with.
    int frequency = 0;
    Uint16 format = 0;
    int channelsOut = 0;
    std::unordered_map<const AudioClip*, Chunk> chunks;
    // The inverse of Channel::Owner: ChannelFor and Stop change both together, or a channel would
    // be handed to two sources.
    std::unordered_map<const AudioSource*, int> channelOf;
    std::vector<Channel> channels;
    std::unordered_map<const AudioClip*, Stream> streams;
    // Stays set when the stream runs out by itself, so IsPlaying must still ask the mixer.
    const AudioSource* streamOwner = nullptr;

    // An opening in the background: its thread, whether it has ended, and what it found. An SDL thread, since SDL
    // frees what it keeps per thread (its error text) only for threads of its own.
    SDL_Thread* opening = nullptr;
    std::atomic<bool> openingEnded{false};
    // True from OpenInBackground until Settle, thus also for the time between the thread's end and
    // the call that notices it.
    bool openingPending = false;
    bool openingResult = false;
    std::string openingError;
    // The sources played while the device was still opening.
    std::vector<AudioSource*> waiting;

    // The acquire pairs with the thread's release store: once the flag reads true, everything Open
    // wrote is visible here.
    bool Opening() const { return openingPending && !openingEnded.load(std::memory_order_acquire); }

    // The opening thread writes into this object, so it must have ended before anything is
    // released.
    ~Impl() {
        Join();
        Close();
    }

    void Join() {
        if (opening) SDL_WaitThread(opening, nullptr);
        opening = nullptr;
    }

    bool Silent() const { return paused || held; }

    // Works from the inside out: sounds are halted before their data is freed, and the data is
    // freed before the mixer and then the subsystem shut down. After a half-finished Open only the
    // subsystem part runs, and a second call does nothing.
    void Close() {
        if (open) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            streamOwner = nullptr;
            for (auto& [clip, chunk] : chunks) Mix_FreeChunk(chunk.Data);
            chunks.clear();
            for (auto& [clip, stream] : streams) Mix_FreeMusic(stream.Data);
            streams.clear();
            Mix_CloseAudio();
            Mix_Quit();
            open = false;
        }
        if (subsystem) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystem = false;
        }
    }

    Mix_Chunk* ChunkFor(const AudioClipRef& clip) {
        auto it = chunks.find(clip.get());
        if (it != chunks.end()) return it->second.Data;
        Mix_Chunk* data = Convert(*clip);
        // A failure is not remembered, so the next Play of the clip tries the conversion again.
        if (data) chunks.emplace(clip.get(), Chunk{clip, data});
        return data;
    }

    Mix_Music* StreamFor(const AudioClipRef& clip) {
        auto it = streams.find(clip.get());
        if (it != streams.end()) return it->second.Data;
        // The bytes are read in place rather than copied; the final 1 hands the SDL_RWops to the
        // mixer, which frees it on failure too.
        Mix_Music* data =
            Mix_LoadMUS_RW(SDL_RWFromConstMem(clip->Encoded.data(), static_cast<int>(clip->Encoded.size())), 1);
        if (!data) {
            Log::Warning("cannot read the sound '" + clip->Name + "': " + Mix_GetError());
            return nullptr;
        }
        streams.emplace(clip.get(), Stream{clip, data});
        return data;
    }

    Mix_Chunk* Convert(const AudioClip& clip) {
        if (!clip.Encoded.empty()) {
            // Decoded whole, and converted to the device's format, once.
            Mix_Chunk* chunk =
                Mix_LoadWAV_RW(SDL_RWFromConstMem(clip.Encoded.data(), static_cast<int>(clip.Encoded.size())), 1);
            if (!chunk) Log::Warning("cannot read the sound '" + clip.Name + "': " + Mix_GetError());
            return chunk;
        }
        // Raw samples from here on. A clip with nothing to play or an impossible layout yields
        // null without a log line, and Play then does nothing.
        if (clip.Samples.empty() || clip.Channels <= 0 || clip.Channels > 8 || clip.SampleRate <= 0) return nullptr;
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.Channels), clip.SampleRate, format,
                              static_cast<Uint8>(channelsOut), frequency) < 0) {
            Log::Warning("cannot convert the sound '" + clip.Name + "': " + SDL_GetError());
            return nullptr;
        }
        const size_t bytes = clip.Samples.size() * sizeof(int16_t);
        cvt.len = static_cast<int>(bytes);
        // SDL converts in place, so the buffer must hold the largest intermediate result. One
        // second of mono at 22050 Hz is 44100 bytes, and becomes about 176400 as 16-bit stereo at
        // 44100 Hz.
        cvt.buf = static_cast<Uint8*>(SDL_malloc(bytes * static_cast<size_t>(cvt.len_mult)));
        if (!cvt.buf) return nullptr;
        std::memcpy(cvt.buf, clip.Samples.data(), bytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            SDL_free(cvt.buf);
            return nullptr;
        }
        auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
        if (!chunk) {
            SDL_free(cvt.buf);
            return nullptr;
        }
        // allocated = 1: Mix_FreeChunk frees the samples with SDL_free.
        chunk->allocated = 1;
        chunk->abuf = cvt.buf;
        // When the clip already has the device's format no conversion runs and len_cvt is not
        // filled in, so the original length counts.
        chunk->alen = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
        chunk->volume = MIX_MAX_VOLUME;
        return chunk;
    }

    // The source's own channel; channels of sources that fell silent are handed on when they run out.
    int ChannelFor(const AudioSource& source) {
        // A source played again gets its old channel back, so its new sound replaces the earlier
        // one instead of overlapping it.
        auto it = channelOf.find(&source);
        if (it != channelOf.end()) return it->second;
        int free = -1;
        for (int i = 0; i < static_cast<int>(channels.size()); ++i)
            if (!channels[static_cast<size_t>(i)].Owner) {
                free = i;
                break;
            }
        // All channels are owned: take back each one whose sound has ended and use the lowest. A
        // paused channel still counts as playing for Mix_Playing, so silencing the game does not
        // cost a source its channel.
        if (free < 0) {
            for (int i = 0; i < static_cast<int>(channels.size()); ++i) {
                Channel& c = channels[static_cast<size_t>(i)];
                if (!Mix_Playing(i)) {
                    channelOf.erase(c.Owner);
                    c = {};
                    if (free < 0) free = i;
                }
            }
        }
        // Every channel is sounding, so the count doubles: from 32 to 64, with channel 32 the one
        // returned. The vector and the mixer must keep the same size, as one index serves both.
        if (free < 0) {
            free = static_cast<int>(channels.size());
            channels.resize(channels.size() * 2);
            Mix_AllocateChannels(static_cast<int>(channels.size()));
        }
        channels[static_cast<size_t>(free)].Owner = &source;
        channelOf[&source] = free;
        return free;
    }
};

SdlAudio::SdlAudio() : impl(std::make_unique<Impl>()) {}

SdlAudio::~SdlAudio() {
    // The body runs before `impl` is destroyed, so no source can reach this output through Current
    // while the device closes.
    if (AudioOutput::Current() == this) AudioOutput::SetCurrent(nullptr);
}

void SdlAudio::OpenInBackground() {
    if (impl->open || impl->openingPending) return;
    impl->openingPending = true;
    impl->openingEnded = false;
    AudioOutput::SetCurrent(this);
#ifdef __EMSCRIPTEN__
    // The page has one thread.
    impl->openingResult = Open(impl->openingError);
    impl->openingEnded = true;
#else
    // Captures nothing, so that it converts to the plain function pointer SDL_CreateThread takes.
    // The flag is stored last, after the result and the error text are in place.
    const auto open = [](void* audio) -> int {
        auto* self = static_cast<SdlAudio*>(audio);
        self->impl->openingResult = self->Open(self->impl->openingError);
        self->impl->openingEnded.store(true, std::memory_order_release);
        return 0;
    };
    impl->opening = SDL_CreateThread(open, "audio-open", this);
    if (!impl->opening) open(this);  // no thread to be had: opened here, as Open does
#endif
}

void SdlAudio::Poll() {
    if (impl->openingPending && impl->openingEnded.load(std::memory_order_acquire)) Settle();
}

// Const because the queries need it too; it changes only what `impl` points to. With no opening
// pending it returns at once, otherwise it blocks until the thread ends.
void SdlAudio::Settle() const {
    if (!impl->openingPending) return;
    impl->Join();
    // Must be cleared before the Play calls below, which come back into Settle and have to find
    // nothing pending.
    impl->openingPending = false;
    std::vector<AudioSource*> waiting = std::move(impl->waiting);
    impl->waiting.clear();
    if (!impl->openingResult) {
        if (AudioOutput::Current() == this) AudioOutput::SetCurrent(nullptr);
        Log::Warning("no audio device (" + impl->openingError + "); the game runs silently");
        return;
    }
    // The music starts now; an effect would sound late, and is left out.
    for (AudioSource* source : waiting)
        if (source->Clip() && (source->Loop() || source->Clip()->Streamed)) const_cast<SdlAudio*>(this)->Play(*source);
}

bool SdlAudio::Open(std::string& error) {
    if (impl->open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    impl->subsystem = true;
    // 1024 frames at 44100 Hz make a buffer of about 23 ms, the least delay before a new effect is
    // heard.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        // `open` is still false here, so this only gives the subsystem back.
        impl->Close();
        return false;
    }
    impl->open = true;
    // Without the OGG decoder the game plays on, silent.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warning(std::string("no OGG Vorbis decoder: ") + Mix_GetError());
    // The device may have settled on another rate or channel count than the one asked for.
    Mix_QuerySpec(&impl->frequency, &impl->format, &impl->channelsOut);
    impl->channels.assign(firstChannels, {});
    Mix_AllocateChannels(firstChannels);
    return true;
}

bool SdlAudio::IsOpen() const {
    Settle();
    return impl->open;
}

void SdlAudio::SetPaused(bool paused) {
    if (impl->Opening()) {
        impl->paused = paused;  // the device opens into it
        return;
    }
    Settle();
    SetSilenced(paused, impl->held);
}

void SdlAudio::SetHeld(bool held) {
    if (impl->Opening()) {
        impl->held = held;  // the device opens into it
        return;
    }
    Settle();
    SetSilenced(impl->paused, held);
}

// Two reasons for silence share one switch, and the mixer is touched only when their combination
// changes: if the game is held and also paused, ending the pause alone resumes nothing.
void SdlAudio::SetSilenced(bool paused, bool held) {
    const bool wasSilent = impl->Silent();
    impl->paused = paused;
    impl->held = held;
    if (!impl->open || wasSilent == impl->Silent()) return;
    if (impl->Silent()) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

void SdlAudio::Play(AudioSource& source) {
    if (impl->Opening()) {
        // Listed once however often it is played, so Settle starts it once. Settle follows these
        // pointers, so a source that goes away while waiting has to be taken out with Stop first.
        if (std::find(impl->waiting.begin(), impl->waiting.end(), &source) == impl->waiting.end())
            impl->waiting.push_back(&source);
        return;
    }
    Settle();
    if (!impl->open || !source.Clip()) return;
    if (source.Clip()->Streamed && !source.Clip()->Encoded.empty()) {
        PlayStreamed(source);
        return;
    }
    // An effect started while silenced would sound, late, on resuming: it is left out instead.
    if (impl->Silent()) {
        // Stop also drops an earlier sound of this source that was paused midway, which would
        // otherwise come back on resuming.
        Stop(source);
        return;
    }
    Mix_Chunk* chunk = impl->ChunkFor(source.Clip());
    if (!chunk) return;
    const int channel = impl->ChannelFor(source);
    Mix_Volume(channel, MixerVolume(source.Volume()));
    // The last argument counts repeats, so 0 plays once; Mix_PlayMusic counts plays instead, which
    // is why PlayStreamed passes 1.
    if (Mix_PlayChannel(channel, chunk, source.Loop() ? -1 : 0) < 0) {
        impl->channels[static_cast<size_t>(channel)].Playing = nullptr;
        return;
    }
    impl->channels[static_cast<size_t>(channel)].Playing = chunk;
}

void SdlAudio::PlayStreamed(AudioSource& source) {
    Mix_Music* stream = impl->StreamFor(source.Clip());
    if (!stream) return;
    // There is one music stream, so a new owner displaces the previous one, whose IsPlaying then
    // no longer looks at the stream.
    impl->streamOwner = &source;
    Mix_VolumeMusic(MixerVolume(source.Volume()));
    // SDL_mixer loops a stream by seeking back to its first sample, so the wrap is as seamless as the file.
    if (Mix_PlayMusic(stream, source.Loop() ? -1 : 1) < 0) {
        impl->streamOwner = nullptr;
        return;
    }
    // Silenced: it waits at its start.
    if (impl->Silent()) Mix_PauseMusic();
}

void SdlAudio::Stop(AudioSource& source) {
    if (impl->Opening()) {
        std::erase(impl->waiting, &source);
        return;
    }
    Settle();
    if (!impl->open) return;
    if (impl->streamOwner == &source) {
        Mix_HaltMusic();
        impl->streamOwner = nullptr;
        return;
    }
    auto it = impl->channelOf.find(&source);
    if (it == impl->channelOf.end()) return;
    Mix_HaltChannel(it->second);
    // Frees the channel at once, without waiting for ChannelFor to find it silent.
    impl->channels[static_cast<size_t>(it->second)] = {};
    impl->channelOf.erase(it);
}

void SdlAudio::VolumeChanged(AudioSource& source) {
    if (impl->Opening()) return;  // a waiting source starts at its volume then
    Settle();
    if (!impl->open) return;
    if (impl->streamOwner == &source) {
        Mix_VolumeMusic(MixerVolume(source.Volume()));
        return;
    }
    auto it = impl->channelOf.find(&source);
    if (it != impl->channelOf.end()) Mix_Volume(it->second, MixerVolume(source.Volume()));
}

bool SdlAudio::IsPlaying(const AudioSource& source) const {
    if (impl->Opening()) return std::find(impl->waiting.begin(), impl->waiting.end(), &source) != impl->waiting.end();
    Settle();
    if (!impl->open) return false;
    if (impl->streamOwner == &source) return Mix_PlayingMusic() != 0;
    auto it = impl->channelOf.find(&source);
    if (it == impl->channelOf.end()) return false;
    const Impl::Channel& c = impl->channels[static_cast<size_t>(it->second)];
    // The channel must be sounding, and with the chunk this source started, not merely be assigned
    // to it.
    return c.Playing && Mix_Playing(it->second) && Mix_GetChunk(it->second) == c.Playing;
}

// Knows only clips that have been played on this device, since their data is made on first use;
// for others it gives 0. A stream whose duration the mixer cannot tell, reported as negative,
// gives 0 as well.
double SdlAudio::DecodedLength(const AudioSource& source) const {
    Settle();
    if (!impl->open || !source.Clip()) return 0.0;
    if (auto it = impl->streams.find(source.Clip().get()); it != impl->streams.end())
        return std::max(0.0, Mix_MusicDuration(it->second.Data));
    auto it = impl->chunks.find(source.Clip().get());
    if (it == impl->chunks.end() || impl->frequency <= 0) return 0.0;
    // 16-bit stereo takes 16 / 8 * 2 = 4 bytes a frame, so a chunk of 176400 bytes at 44100 Hz
    // lasts 1 second.
    const int frameBytes = SDL_AUDIO_BITSIZE(impl->format) / 8 * impl->channelsOut;
    return static_cast<double>(it->second.Data->alen) / frameBytes / impl->frequency;
}

// Counts allocated channels, sounding or not: 0 without a device, 32 after opening, more once
// ChannelFor has had to double them.
int SdlAudio::ChannelCount() const {
    Settle();
    return static_cast<int>(impl->channels.size());
}

}  // namespace Engine
