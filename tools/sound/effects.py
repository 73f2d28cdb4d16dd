"""The game's seventeen sound effects, one function each, named as the game names the clip. Each says in its
first line what the player should hear, and builds it from sox's synthesiser (sines, sweeps, plucked strings,
noise, filters, reverb) and short phrases of the SoundFont's mallets played through fluidsynth.

A function gets a Kit and the path to write: its parts are made with kit.synth(...) and kit.notes(...), each
starting `at` seconds into the effect, and kit.mix(...) lays them together. make_sounds.py then cuts the low
end, levels every effect to one loudness and fades its edges; the effect only shapes its sound.
"""

import math
import os

import smf
from audio import RATE

# Pitches in Hz, for the synthesised parts.
A3, C4, E4, G4, C5, E5, G5, A5, C6, E6, G6, C7 = (220.0, 261.63, 329.63, 392.0, 523.25, 659.26, 783.99, 880.0,
                                                  1046.5, 1318.51, 1567.98, 2093.0)

# General MIDI percussion keys used here beyond smf's.
DRUM_HI_WOOD_BLOCK = 76


class Kit:
    """Makes an effect's parts as mono float WAV files in the build's work folder.

    The SoundFont takes a second to load, so every effect's phrases are played in one run of fluidsynth: a first
    pass over the effects only collects them (Kit(collect=...)), render_phrases plays them all, one after the
    other, and the second pass cuts each phrase from that recording."""

    def __init__(self, tools, work, name, collect=None, phrases=None):
        self.tools = tools
        self.work = work
        self.name = name
        self.collect = collect
        self.phrases = phrases
        self.count = 0

    def _part(self, suffix="wav"):
        self.count += 1
        return os.path.join(self.work, f"{self.name}-part{self.count}.{suffix}")

    def synth(self, seconds, *voices, at=0.0, gain=0.0, effects=()):
        """sox's synthesiser: voices as sox writes them ("sine 440", "sine 400:900" for a sweep, "pluck 220",
        "pinknoise"), then the part's own effects (its envelope, filters), its gain in dB, its start."""
        path = self._part()
        if self.collect is not None:
            return path
        args = ["synth", seconds]
        for voice in voices:
            args += voice.split()
        args += list(effects) + ["gain", gain]
        if at:
            args += ["pad", at]
        self.tools.sox_run([None], path, args)
        return path

    def notes(self, program, notes, seconds, at=0.0, gain=0.0, effects=(), percussion=False):
        """A few notes of a General MIDI instrument through the SoundFont: (start in seconds, note name or key,
        length in seconds, velocity). Dry (the mix adds room where it wants it), mono, cut to `seconds`."""
        path = self._part()
        key = (self.name, self.count)
        if self.collect is not None:
            self.collect.append(Phrase(key, program, notes, seconds, percussion))
            return path
        start = self.phrases[key]
        args = ["remix", "-", "trim", f"{start}s", seconds] + list(effects) + ["gain", gain]
        if at:
            args += ["pad", at]
        self.tools.sox_run([self.phrases["recording"]], path, args)
        return path

    def mix(self, out, parts, effects=()):
        """The parts laid together (each at its own start), then the effects over the whole. A room's tail is
        faded out in a second run: sox's fade misplaces an end it measures from after a reverb."""
        if self.collect is not None:
            return
        inputs = [("-m", "-v", "1", parts[0])] + [("-v", "1", p) for p in parts[1:]] if len(parts) > 1 else parts
        effects = list(effects)
        if "reverb" not in effects:
            self.tools.sox_run(inputs, out, effects)
            return
        tail = effects[effects.index("reverb") - 1]
        wet = self._part()
        self.tools.sox_run(inputs, wet, effects)
        self.tools.sox_run([wet], out, ["fade", "t", "0", "-0", tail])


class Phrase:
    def __init__(self, key, program, notes, seconds, percussion):
        self.key = key
        self.program = program
        self.notes = notes
        self.seconds = seconds
        self.percussion = percussion


# Room between two phrases of the recording, for the first one's release to die away.
PHRASE_GAP_SECONDS = 3


def render_phrases(tools, work, phrases):
    """Every phrase in one MIDI file, each on a whole second after the previous one's end and gap, played at
    once; returns where each phrase starts in the recording (in frames), and the recording under "recording"."""
    song = smf.Song(ticks_per_beat=960)
    track = song.track("effects")
    track.tempo(0, 60)  # a beat is a second
    for channel in (0, smf.PERCUSSION_CHANNEL):
        track.control(0, channel=channel, controller=smf.CC_REVERB, value=0)
        track.control(0, channel=channel, controller=smf.CC_CHORUS, value=0)
    starts = {}
    beat = 1
    for phrase in phrases:
        channel = smf.PERCUSSION_CHANNEL if phrase.percussion else 0
        if not phrase.percussion:
            track.program(beat - 0.5, channel=channel, program=phrase.program)
        for start, pitch, length, velocity in phrase.notes:
            track.note(beat + start, channel=channel, pitch=pitch, beats=length, velocity=velocity)
        starts[phrase.key] = beat * RATE
        beat += math.ceil(phrase.seconds) + PHRASE_GAP_SECONDS
    midi = os.path.join(work, "effects.mid")
    song.write(midi, end=beat)
    recording = os.path.join(work, "effects-phrases.wav")
    tools.render_midi(midi, recording, 0.8)
    starts["recording"] = recording
    return starts


def room(reverberance, tail):
    """sox's reverb, with `tail` seconds of room added for it to ring into (mix fades them out)."""
    return ["pad", "0", tail, "reverb", reverberance, "50", "60"]


class Effect:
    """One clip: its name in the game, the function that makes it, and its loudness against the others' (dB)."""

    def __init__(self, name, make, level=0.0):
        self.name = name
        self.make = make
        self.level = level


# ---- the effects -------------------------------------------------------------------------------------------


def coin_production(kit, out):
    """A small, soft "ti-ting" high up: the coins a piece just made. Heard often and up to three at once, so it
    is two pure tones with a round envelope (no sharp peak to stack into harshness) and gone in a quarter second."""
    kit.mix(out, [
        kit.synth(0.05, f"sine {G6}", effects=["fade", "h", "0.004", "0.05", "0.02"]),
        kit.synth(0.22, f"sine {C7}", at=0.04, effects=["fade", "h", "0.006", "0.22", "0.17"]),
        kit.synth(0.16, f"sine {2 * C7}", at=0.04, gain=-16, effects=["fade", "h", "0.006", "0.16", "0.14"]),
    ])


def new_tile(kit, out):
    """A warm rising marimba "bo-bom": a new tile of the board has opened up."""
    kit.mix(out, [kit.notes(smf.GM_MARIMBA, [(0.0, "G4", 0.1, 92), (0.09, "C5", 0.3, 100)], 0.5)],
            effects=room(20, 0.15))


def pick_piece(kit, out):
    """A quick light upward "bip": the piece is lifted off the board, ready to move."""
    kit.mix(out, [
        kit.synth(0.07, "sine 520:900", effects=["fade", "q", "0.004", "0.07", "0.045"]),
        kit.synth(0.012, "whitenoise", gain=-20, effects=["highpass", "3000", "fade", "t", "0.001", "0.012", "0.01"]),
    ])


def place_piece(kit, out):
    """A soft, low wooden "tok": the piece is set down on a tile."""
    kit.mix(out, [
        kit.synth(0.14, f"pluck {A3}", effects=["lowpass", "2200", "fade", "t", "0", "0.14", "0.11"]),
        kit.synth(0.07, "sine 170:105", gain=-4, effects=["fade", "q", "0.002", "0.07", "0.06"]),
    ])


def merge_piece(kit, out):
    """A round, satisfying "pop!" and a sparkle: two pieces became one better piece."""
    kit.mix(out, [
        # The pop: a quick upward sweep (a bubble's mouth) with a short breath of noise on its front.
        kit.synth(0.06, "sine 260:1100", effects=["fade", "q", "0.003", "0.06", "0.03"]),
        kit.synth(0.015, "pinknoise", gain=-14, effects=["bandpass", "1800", "1q", "fade", "t", "0.001", "0.015",
                                                          "0.012"]),
        # The sparkle: the new piece glinting.
        kit.notes(smf.GM_CELESTA, [(0.0, "E6", 0.25, 96), (0.05, "B6", 0.3, 88)], 0.45, at=0.05, gain=-3),
    ], effects=room(15, 0.12))


def fall_box(kit, out):
    """A little whistle falling and a soft cardboard "thump": a surprise box drops onto the board."""
    kit.mix(out, [
        kit.synth(0.22, "sine 1400:480", gain=-9, effects=["fade", "q", "0.02", "0.22", "0.06"]),
        kit.synth(0.14, "sine 130:55", at=0.21, effects=["fade", "q", "0.002", "0.14", "0.12"]),
        kit.synth(0.08, "brownnoise", at=0.21, gain=-6, effects=["lowpass", "500", "fade", "t", "0.001", "0.08",
                                                                   "0.07"]),
        kit.synth(0.12, "pluck 146.83", at=0.21, gain=-6, effects=["lowpass", "1500", "fade", "t", "0", "0.12",
                                                                     "0.1"]),
    ])


def open_box(kit, out):
    """An airy "whoosh" up into a music box's three notes: the box opens and shows what is inside."""
    kit.mix(out, [
        kit.synth(0.18, "pinknoise", gain=-10, effects=["highpass", "1200", "lowpass", "6000", "fade", "h", "0.12",
                                                         "0.18", "0.06"]),
        kit.notes(smf.GM_MUSIC_BOX, [(0.0, "C6", 0.2, 96), (0.06, "E6", 0.2, 96), (0.12, "G6", 0.35, 100)], 0.6,
                  at=0.1),
    ], effects=room(25, 0.2))


def tap_box(kit, out):
    """A light knock on wood: the box was tapped and gives a piece."""
    kit.mix(out, [kit.notes(0, [(0.0, DRUM_HI_WOOD_BLOCK, 0.05, 100)], 0.12, percussion=True)])


def tap_box_full(kit, out):
    """A soft, low "uh-uh", two round notes falling a third: the board is full, the box can give nothing now.
    Gentle attack, no buzz: it tells, it does not scold."""
    kit.mix(out, [
        kit.synth(0.13, f"sine {E4}", effects=["fade", "h", "0.02", "0.13", "0.05"]),
        kit.synth(0.13, f"sine {2 * E4}", gain=-14, effects=["fade", "h", "0.02", "0.13", "0.05"]),
        kit.synth(0.2, f"sine {C4}", at=0.14, effects=["fade", "h", "0.02", "0.2", "0.14"]),
        kit.synth(0.2, f"sine {2 * C4}", at=0.14, gain=-14, effects=["fade", "h", "0.02", "0.2", "0.14"]),
    ], effects=["lowpass", "1500"])


def open_popup(kit, out):
    """A light swish upwards: a window slides open."""
    kit.mix(out, [
        kit.synth(0.14, "sine 420:980", gain=-4, effects=["fade", "h", "0.03", "0.14", "0.06"]),
        kit.synth(0.16, "pinknoise", gain=-12, effects=["highpass", "2000", "fade", "h", "0.1", "0.16", "0.06"]),
    ])


def close_popup(kit, out):
    """The same swish turned downwards and a little shorter: the window goes away."""
    kit.mix(out, [
        kit.synth(0.12, "sine 980:440", gain=-4, effects=["fade", "h", "0.01", "0.12", "0.08"]),
        kit.synth(0.13, "pinknoise", gain=-12, effects=["highpass", "2000", "fade", "h", "0.02", "0.13", "0.1"]),
    ])


def click_button(kit, out):
    """A crisp, small "tick": a button was pressed."""
    kit.mix(out, [
        kit.synth(0.02, "sine 1900", effects=["fade", "t", "0.001", "0.02", "0.018"]),
        kit.synth(0.035, "sine 950", gain=-6, effects=["fade", "t", "0.002", "0.035", "0.03"]),
    ])


def new_piece(kit, out):
    """A celesta arpeggio climbing an octave, its top note doubled by a glockenspiel: a new kind of piece."""
    kit.mix(out, [
        kit.notes(smf.GM_CELESTA, [(0.0, "C5", 0.5, 90), (0.08, "E5", 0.5, 92), (0.16, "G5", 0.5, 96),
                                   (0.24, "C6", 0.7, 104)], 1.1),
        kit.notes(smf.GM_GLOCKENSPIEL, [(0.24, "C6", 0.6, 80)], 1.1, gain=-8),
    ], effects=room(35, 0.3))


def shop_buy_piece(kit, out):
    """A bright "cha-ching": a quick metallic shimmer and two bell notes, the purchase went through."""
    kit.mix(out, [
        kit.synth(0.05, "whitenoise", gain=-12, effects=["highpass", "5000", "fade", "t", "0.001", "0.05", "0.045"]),
        kit.synth(0.05, "whitenoise", at=0.07, gain=-12, effects=["highpass", "5000", "fade", "t", "0.001", "0.05",
                                                                   "0.045"]),
        kit.notes(smf.GM_GLOCKENSPIEL, [(0.0, "E6", 0.2, 100), (0.09, "A6", 0.4, 108)], 0.6, at=0.02),
    ], effects=room(20, 0.2))


def roulette(kit, out):
    """A tiny plastic tick, one per slot as the wheel of prizes turns: short, so that fast turns stay clear."""
    kit.mix(out, [
        kit.synth(0.012, "sine 2600", effects=["fade", "t", "0.0005", "0.012", "0.011"]),
        kit.synth(0.008, "whitenoise", gain=-10, effects=["bandpass", "3500", "2q", "fade", "t", "0.0005", "0.008",
                                                           "0.007"]),
    ], effects=["pad", "0", "0.02"])


def roulette_end(kit, out):
    """A vibraphone's "ding-dong" landing on the tonic: the wheel has stopped on a prize."""
    kit.mix(out, [kit.notes(smf.GM_VIBRAPHONE, [(0.0, "G5", 0.3, 100), (0.14, "C6", 0.6, 108),
                                                (0.14, "E6", 0.6, 84)], 0.9)],
            effects=room(25, 0.25))


def claim_reward(kit, out):
    """A bright, rising glockenspiel chime with a celesta under it: a reward is yours."""
    run = [(0.0, "C6", 0.3, 96), (0.06, "E6", 0.3, 98), (0.12, "G6", 0.3, 102), (0.18, "C7", 0.8, 110)]
    kit.mix(out, [
        kit.notes(smf.GM_GLOCKENSPIEL, run, 1.2),
        kit.notes(smf.GM_CELESTA, [(0.18, "C6", 0.8, 90), (0.18, "G6", 0.8, 84)], 1.2, gain=-6),
    ], effects=room(40, 0.4))


EFFECTS = [
    # The coins are a little under the rest: they are the sound heard most often, and often several at a time.
    Effect("coinProduction", coin_production, level=-1.0),
    Effect("newTile", new_tile),
    Effect("pickPiece", pick_piece),
    Effect("placePiece", place_piece),
    Effect("mergePiece", merge_piece),
    Effect("fallBox", fall_box),
    Effect("openBox", open_box),
    Effect("tapBox", tap_box),
    Effect("tapBoxFull", tap_box_full),
    Effect("openPopup", open_popup),
    Effect("closePopup", close_popup),
    Effect("clickButton", click_button),
    Effect("newPiece", new_piece),
    Effect("shopBuyPiece", shop_buy_piece),
    Effect("roulette", roulette),
    Effect("rouletteEnd", roulette_end),
    Effect("claimReward", claim_reward),
]
