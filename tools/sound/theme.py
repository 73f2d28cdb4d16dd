#!/usr/bin/env python3
"""The board's main theme, written out as a score, and the generator of its MIDI file.

Usage: python3 tools/sound/theme.py OUT.mid    writes one pass of the loop
       python3 tools/sound/theme.py --info     prints its length, tail, tempo, key, form and instruments as JSON

The file holds exactly one pass: every note ends by the loop's end, and only the instruments' release
and reverb ring on past it (TAIL_SECONDS). Rendered beyond the end and folded back onto the start, that
tail carries the last bar's turnaround (Am7 D7) across the seam into the first bar's Gmaj7.

How the score reads:
- A bar of a line is a string of "note:beats" tokens, "r" for a rest: "B4:1 D5:.5 G5:.5 F#5:1 D5:1".
  Beats may be decimals or fractions ("1/3"). Every bar must add up to four beats.
- A bar of chords is one or more chord symbols sharing the bar equally, or with ":beats" given:
  "Am7 D7", "Cmaj7:2 F#m7b5:1 B7:1". Symbols: C, Cm, C7, Cmaj7, Cm7, Cm6, Cm7b5, C7sus4, Csus4, C6,
  and a slash for the bass ("G/B"). The harp and the pad play the chords through the functions below.
- A drum bar is a grid, one character per step (8 characters: eighths, 16: sixteenths): "." is silence,
  a digit 1-9 a stroke, louder as it rises.
"""

import json
import math
import os
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import smf  # noqa: E402

BPM = 96
BEATS_PER_BAR = 4
KEY = "G major"
KEY_SHARPS = 1
TICKS_PER_BEAT = 480
# The pad's release and the reverb die away within this time after the last note-off.
TAIL_SECONDS = 4.0

# ----------------------------------------------------------------------------------------------
# The band: one track and channel per part, with its mix (volume, pan, reverb and chorus sends).

MARIMBA, VIBES, FLUTE, HARP, PAD, STRINGS, BASS, GLOCK = range(8)
DRUMS = smf.PERCUSSION_CHANNEL

# channel: (name, program, volume, pan, reverb, chorus)
BAND = {
    MARIMBA: ("Marimba", smf.GM_MARIMBA, 100, 56, 48, 0),
    VIBES: ("Vibraphone", smf.GM_VIBRAPHONE, 90, 72, 60, 16),
    FLUTE: ("Flute", smf.GM_FLUTE, 76, 80, 62, 8),
    HARP: ("Harp", smf.GM_HARP, 86, 40, 56, 0),
    PAD: ("Warm pad", smf.GM_WARM_PAD, 70, 64, 72, 40),
    STRINGS: ("Slow strings", smf.GM_SLOW_STRINGS, 70, 74, 70, 24),
    BASS: ("Acoustic bass", smf.GM_ACOUSTIC_BASS, 76, 62, 24, 0),
    GLOCK: ("Glockenspiel", smf.GM_GLOCKENSPIEL, 90, 90, 76, 0),
    DRUMS: ("Drum kit", 0, 80, 64, 40, 0),
}

# ----------------------------------------------------------------------------------------------
# The score. Four sections of eight bars in 4/4, 32 bars in all; each section's lines run bar by bar.

REST = "r:4"

SECTIONS = [
    # A, bars 1-8: the tune on marimba over the home progression, harp in quarter notes, a bare
    # pulse of shaker and soft kick. Ends on a half cadence (D7).
    dict(
        name="A",
        marimba_role="tune",
        chords=["Gmaj7", "Em7", "Am7", "D7sus4 D7", "Gmaj7", "B7", "Em7 A7", "Am7 D7"],
        marimba=[
            "B4:1 D5:.5 G5:.5 F#5:1 D5:1",
            "E5:1.5 G5:.5 B5:1 A5:.5 G5:.5",
            "A5:1.5 G5:.5 E5:1 C5:1",
            "D5:1 G5:1 F#5:2",
            "B4:1 D5:.5 G5:.5 F#5:1 D5:1",
            "D#5:1.5 F#5:.5 B5:1 A5:1",
            "G5:1.5 F#5:.5 E5:1 C#5:1",
            "E5:1 C5:1 D5:2",
        ],
        bass=[
            "G2:3 D2:1",
            "E2:3 B1:1",
            "A1:3 E2:1",
            "D2:3 F#2:1",
            "G2:3 D2:1",
            "B1:3 D#2:1",
            "E2:2 A1:2",
            "A1:2 D2:2",
        ],
        glock={8: "r:2.5 F#5:.5 A5:.5 D6:.5"},
        harp="quarters",
        drums=dict(every={smf.DRUM_SHAKER: "42324232", smf.DRUM_KICK: "5......."},
                   bars={1: {smf.DRUM_OPEN_TRIANGLE: "3......."}}),
        level=68,
    ),
    # A', bars 9-16: the tune again, doubled softly by vibraphone; the harmony turns to the
    # subdominant and its minor colour (Cmaj7 Cm6), then E7 as the dominant of Am7. The bass walks,
    # a side stick marks two and four, and B7 in the last bar points to E minor.
    dict(
        name="A'",
        marimba_role="tune",
        chords=["Gmaj7", "Em7", "Cmaj7", "Cm6", "G/B", "E7", "Am7 D7", "G B7"],
        marimba=[
            "B4:1 D5:.5 G5:.5 F#5:1 D5:1",
            "E5:1.5 G5:.5 B5:1 G5:1",
            "C6:1 B5:.5 G5:.5 E5:1 G5:1",
            "A5:1.5 G5:.5 Eb5:2",
            "D5:1 G5:1 B5:1.5 A5:.5",
            "G#5:1.5 E5:.5 B4:1 D5:1",
            "C5:1 E5:1 A5:1 F#5:1",
            "G5:2 F#5:1 D#5:1",
        ],
        vibes=True,
        bass=[
            "G2:1.5 D3:.5 B2:1 F#2:1",
            "E2:1.5 B2:.5 E2:1 B1:1",
            "C2:1.5 G2:.5 E2:1 G2:1",
            "C2:1.5 G2:.5 A2:1 C2:1",
            "B1:1.5 D2:.5 G2:1 F#2:1",
            "E2:1.5 B1:.5 E2:1 G#2:1",
            "A2:1.5 E2:.5 D2:1.5 F#2:.5",
            "G2:1.5 D2:.5 B1:1.5 D#2:.5",
        ],
        glock={16: "r:2 D#6:.5 B5:.5 F#5:1"},
        harp="eighths",
        drums=dict(every={smf.DRUM_SHAKER: "42324232", smf.DRUM_KICK: "5...3...",
                          smf.DRUM_SIDE_STICK: "..3...4."},
                   bars={9: {smf.DRUM_OPEN_TRIANGLE: "3......."},
                         16: {smf.DRUM_SIDE_STICK: "..3...43"}}),
        level=72,
    ),
    # B, bars 17-24: in the relative minor. The flute takes the tune; the marimba only answers where
    # the flute holds. Slow strings swell under it, the harp rolls wider, the kick rests. Bar 19
    # touches G (D7 Gmaj7), bars 20 and 23 cadence in E minor (F#m7b5 B7), and the last bar's D7
    # leads home.
    dict(
        name="B",
        marimba_role="answers",
        flute_role="tune",
        chords=["Em", "Am7", "D7 Gmaj7", "Cmaj7:2 F#m7b5:1 B7:1", "Em", "C Am7", "F#m7b5 B7", "Em D7"],
        flute=[
            "E5:1.5 F#5:.5 G5:1 B5:1",
            "A5:2 G5:1 E5:1",
            "F#5:1.5 E5:.5 D5:1 B4:1",
            "E5:1 G5:1 A5:1 F#5:1",
            "G5:1.5 F#5:.5 E5:1 B4:1",
            "E5:1 G5:1 C6:1.5 B5:.5",
            "A5:1 F#5:1 D#5:1.5 B4:.5",
            "E5:2 D5:1 C5:1",
        ],
        marimba=[
            REST,
            "r:1 E5:.5 C5:.5 r:2",
            REST,
            REST,
            REST,
            "r:2.5 A4:.5 C5:.5 E5:.5",
            REST,
            "r:1 B4:.5 G4:.5 r:2",
        ],
        strings=True,
        bass=[
            "E2:3 B1:1",
            "A1:3 C2:1",
            "D2:2 G2:2",
            "C2:2 F#2:1 B1:1",
            "E2:3 D2:1",
            "C2:2 A1:2",
            "F#2:2 B1:2",
            "E2:2 D2:1.5 F#2:.5",
        ],
        glock={24: "r:2.5 A5:.5 F#5:.5 D6:.5"},
        harp="waves",
        drums=dict(every={smf.DRUM_SHAKER: "3.2.3.2."},
                   bars={17: {smf.DRUM_MUTE_TRIANGLE: "3.......", smf.DRUM_KICK: "4......."},
                         21: {smf.DRUM_MUTE_TRIANGLE: "3.......", smf.DRUM_KICK: "4......."},
                         24: {smf.DRUM_SIDE_STICK: "......33"}}),
        level=70,
    ),
    # A'', bars 25-32: the tune's last statement with everything: marimba and vibraphone, the flute
    # now a low counter-line of guide tones, the fullest groove. Bars 29-30 climb through Bm7 E7 and
    # Am7 D7 (the fifths that lead home); bar 32 is the turnaround (Am7 D7) into bar 1.
    dict(
        name="A''",
        marimba_role="tune",
        flute_role="counter",
        chords=["Gmaj7", "Em7", "Cmaj7", "Cm6", "Bm7 E7", "Am7 D7", "G Em7", "Am7 D7"],
        marimba=[
            "B4:1 D5:.5 G5:.5 F#5:1 D5:1",
            "E5:1.5 G5:.5 B5:1 G5:1",
            "C6:1 B5:.5 G5:.5 E5:1 G5:1",
            "A5:1.5 G5:.5 Eb5:2",
            "D5:1 F#5:1 G#5:1 B5:1",
            "C6:1.5 A5:.5 F#5:1 D5:1",
            "G5:2 E5:1 D5:1",
            "C5:1 E5:1 D5:1.5 C5:.5",
        ],
        vibes=True,
        flute=[
            "G4:2 F#4:2",
            "E4:2 G4:2",
            "E4:2 G4:1 B4:1",
            "A4:2 G4:1 Eb4:1",
            "F#4:2 G#4:2",
            "G4:2 F#4:2",
            "B4:2 G4:2",
            "A4:2 F#4:2",
        ],
        bass=[
            "G2:1.5 D3:.5 B2:1 F#2:1",
            "E2:1.5 B2:.5 E2:1 B1:1",
            "C2:1.5 G2:.5 E2:1 G2:1",
            "C2:1.5 G2:.5 A2:1 C2:1",
            "B1:1.5 F#2:.5 E2:1.5 G#2:.5",
            "A2:1.5 E2:.5 D2:1.5 F#2:.5",
            "G2:1.5 D2:.5 E2:1.5 B1:.5",
            "A1:1.5 E2:.5 D2:1.5 F#2:.5",
        ],
        glock={27: "r:3 G5:.5 B5:.5", 31: "r:2 D6:.5 B5:.5 G5:1"},
        harp="eighths",
        drums=dict(every={smf.DRUM_SHAKER: "42324232", smf.DRUM_KICK: "5...3.2.",
                          smf.DRUM_SIDE_STICK: "..3...4."},
                   bars={25: {smf.DRUM_OPEN_TRIANGLE: "4......."},
                         32: {smf.DRUM_SIDE_STICK: "..3...43"}}),
        level=78,
    ),
]

BARS_PER_SECTION = 8
BARS = BARS_PER_SECTION * len(SECTIONS)
LOOP_BEATS = BARS * BEATS_PER_BAR
LOOP_SECONDS = LOOP_BEATS * 60 / BPM

# How a line sits against its section's level (added to it), by its role there, and how much its
# velocity follows its pitch.
ROLE_LEVEL = {"tune": 0, "answers": -16, "counter": -30}
ROLE_CONTOUR = {"tune": 0.4, "answers": 0.4, "counter": 0.0}
VIBES_SHARE = 0.8       # vibraphone doubling, as a share of the marimba's velocity
HARP_LEVEL = {"quarters": -16, "eighths": -14, "waves": -10}
BASS_LEVEL = 0
PAD_VELOCITY = 52
STRINGS_VELOCITY = 58
GLOCK_VELOCITY = 60
DRUM_STEP_VELOCITY = 8  # velocity per grid digit

# Harp figures: the step in beats, and which voice of the chord (0 the root, up to 4 the fifth an
# octave up) each step plays across a four-beat chord; shorter chords take the figure's start.
HARP_FIGURES = {
    "quarters": (Fraction(1), [0, 1, 2, 3]),
    "eighths": (Fraction(1, 2), [0, 1, 2, 3, 4, 3, 2, 1]),
    "waves": (Fraction(1, 2), [0, 2, 1, 3, 2, 4, 3, 2]),
}

# ----------------------------------------------------------------------------------------------
# Reading the score

QUALITIES = {
    "": (0, 4, 7),
    "m": (0, 3, 7),
    "6": (0, 4, 7, 9),
    "7": (0, 4, 7, 10),
    "maj7": (0, 4, 7, 11),
    "m6": (0, 3, 7, 9),
    "m7": (0, 3, 7, 10),
    "m7b5": (0, 3, 6, 10),
    "sus4": (0, 5, 7),
    "7sus4": (0, 5, 7, 10),
}

PITCH_CLASSES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch_class(name):
    """Pitch class of a root such as "F#" or "Eb"; returns it and the rest of the text."""
    pc = PITCH_CLASSES[name[0]]
    i = 1
    while i < len(name) and name[i] in "#b":
        pc += 1 if name[i] == "#" else -1
        i += 1
    return pc % 12, name[i:]


class Chord:
    def __init__(self, symbol):
        self.symbol = symbol
        body, _, bass = symbol.partition("/")
        self.root, quality = pitch_class(body)
        if quality not in QUALITIES:
            raise ValueError(f"unknown chord quality in {symbol!r}")
        self.intervals = QUALITIES[quality]
        self.bass = pitch_class(bass)[0] if bass else self.root

    def pitch_classes(self):
        return [(self.root + i) % 12 for i in self.intervals]

    def harp_voicing(self):
        """Root in the octave below middle C, then fifth, seventh (or octave), tenth and the fifth above."""
        root = 48 + self.root
        third, fifth = self.intervals[1], self.intervals[2]
        top = self.intervals[3] if len(self.intervals) > 3 else 12
        return [root, root + fifth, root + top, root + third + 12, root + fifth + 12]

    def close_voicing(self, low):
        """Every chord tone inside the octave from `low` up, so that neighbouring chords share tones or
        step; a tone a semitone under the next one (B under C in Cmaj7) goes up an octave, as a
        cluster would cloud the pad."""
        pitches = sorted(low + (pc - low) % 12 for pc in self.pitch_classes())
        for i in range(len(pitches) - 1):
            if pitches[i + 1] - pitches[i] == 1:
                pitches[i] += 12
        return sorted(pitches)


def parse_beats(text):
    beats = Fraction(text)
    if beats <= 0:
        raise ValueError(f"a duration must be positive: {text!r}")
    return beats


def parse_line_bar(text, where):
    """[(offset, pitch or None, beats)] of one bar of a line."""
    events, at = [], Fraction(0)
    for token in text.split():
        name, _, beats = token.partition(":")
        beats = parse_beats(beats)
        events.append((at, None if name == "r" else smf.note_number(name), beats))
        at += beats
    if at != BEATS_PER_BAR:
        raise ValueError(f"{where}: the bar {text!r} lasts {at} beats")
    return events


def parse_chord_bar(text, where):
    """[(offset, beats, Chord)] of one bar of chords."""
    tokens = text.split()
    if all(":" not in t for t in tokens):
        tokens = [f"{t}:{Fraction(BEATS_PER_BAR, len(tokens))}" for t in tokens]
    chords, at = [], Fraction(0)
    for token in tokens:
        symbol, _, beats = token.partition(":")
        beats = parse_beats(beats)
        chords.append((at, beats, Chord(symbol)))
        at += beats
    if at != BEATS_PER_BAR:
        raise ValueError(f"{where}: the chords {text!r} last {at} beats")
    return chords


def parse_drum_bar(grid, where):
    """[(offset, strength 1-9)] of one drum grid."""
    if len(grid) not in (4, 8, 16):
        raise ValueError(f"{where}: a drum grid has 4, 8 or 16 steps, not {grid!r}")
    step = Fraction(BEATS_PER_BAR, len(grid))
    hits = []
    for i, c in enumerate(grid):
        if c != ".":
            if not c.isdigit() or c == "0":
                raise ValueError(f"{where}: unknown drum step {c!r} in {grid!r}")
            hits.append((i * step, int(c)))
    return hits


# ----------------------------------------------------------------------------------------------
# Dynamics: every phrase of four bars swells towards its middle and relaxes at its end, strong beats
# lean a little, higher notes of a line sing a little louder.

PHRASE_BEATS = 4 * BEATS_PER_BAR


def velocity(beat, level, pitch=None, contour=0.0):
    phrase = float(beat % PHRASE_BEATS) / PHRASE_BEATS
    swell = 10 * math.sin(math.pi * phrase) - 3
    in_bar = beat % BEATS_PER_BAR
    if in_bar == 0:
        accent = 6
    elif in_bar == 2:
        accent = 3
    elif in_bar.denominator == 1:
        accent = 0
    elif in_bar.denominator == 2:
        accent = -4
    else:
        accent = -6
    lift = contour * (pitch - 72) if pitch is not None else 0
    return max(1, min(127, round(level + swell + accent + lift)))


# The sustained parts, whose loudness follows the same four-bar swell through CC11, gently.
SWELLING = (PAD, STRINGS)


def expression(beat):
    phrase = float(beat % PHRASE_BEATS) / PHRASE_BEATS
    return round(96 + 31 * math.sin(math.pi * phrase))


# ----------------------------------------------------------------------------------------------
# Writing the song


def compose():
    song = smf.Song(TICKS_PER_BEAT)
    conductor = song.track("Ostrel Merge - main theme")
    conductor.tempo(0, BPM)
    conductor.time_signature(0, BEATS_PER_BAR, 4)
    conductor.key_signature(0, KEY_SHARPS)

    tracks = {}
    for channel, (name, program, volume, pan, reverb, chorus) in BAND.items():
        track = song.track(name)
        track.program(0, channel, program)
        track.control(0, channel, smf.CC_VOLUME, volume)
        track.control(0, channel, smf.CC_PAN, pan)
        track.control(0, channel, smf.CC_REVERB, reverb)
        track.control(0, channel, smf.CC_CHORUS, chorus)
        track.control(0, channel, smf.CC_EXPRESSION, expression(0) if channel in SWELLING else 127)
        tracks[channel] = track

    def line(channel, bar_start, bar_text, where, vel):
        for offset, pitch, beats in parse_line_bar(bar_text, where):
            if pitch is not None:
                beat = bar_start + offset
                tracks[channel].note(beat, channel, pitch, beats, vel(beat, pitch))

    held = {PAD: [], STRINGS: []}  # (start, end, pitch), tied together below

    for number, section in enumerate(SECTIONS):
        first_bar = number * BARS_PER_SECTION
        conductor.marker(first_bar * BEATS_PER_BAR, section["name"])
        level = section["level"]
        for i in range(BARS_PER_SECTION):
            bar = first_bar + i + 1  # counted from 1, as in the comments
            start = Fraction((bar - 1) * BEATS_PER_BAR)
            where = f"{section['name']} bar {bar}"

            for channel, part in ((MARIMBA, "marimba"), (FLUTE, "flute")):
                if part in section:
                    role = section[part + "_role"]
                    line(channel, start, section[part][i], where,
                         lambda b, p: velocity(b, level + ROLE_LEVEL[role], p, ROLE_CONTOUR[role]))
            if section.get("vibes"):
                line(VIBES, start, section["marimba"][i], where,
                     lambda b, p: round(VIBES_SHARE * velocity(b, level, p, ROLE_CONTOUR["tune"])))
            line(BASS, start, section["bass"][i], where, lambda b, p: velocity(b, level + BASS_LEVEL))
            if bar in section["glock"]:
                line(GLOCK, start, section["glock"][bar], where, lambda b, p: velocity(b, GLOCK_VELOCITY))

            step, figure = HARP_FIGURES[section["harp"]]
            for offset, beats, chord in parse_chord_bar(section["chords"][i], where):
                voicing = chord.harp_voicing()
                chord_end = start + offset + beats
                strokes = figure[:int(beats / step)]
                for k, voice in enumerate(strokes):
                    beat = start + offset + k * step
                    # A string rings on until the chord changes or the figure plucks it again.
                    again = strokes.index(voice, k + 1) if voice in strokes[k + 1:] else None
                    end = chord_end if again is None else start + offset + again * step
                    tracks[HARP].note(beat, HARP, voicing[voice], end - beat,
                                      velocity(beat, level + HARP_LEVEL[section["harp"]]))
                for pitch in chord.close_voicing(55):
                    held[PAD].append((start + offset, chord_end, pitch))
                if section.get("strings"):
                    for pitch in chord.close_voicing(60):
                        held[STRINGS].append((start + offset, chord_end, pitch))

            grids = dict(section["drums"]["every"])
            grids.update(section["drums"]["bars"].get(bar, {}))
            for key in sorted(grids):
                for offset, strength in parse_drum_bar(grids[key], where):
                    tracks[DRUMS].note(start + offset, DRUMS, key, Fraction(1, 4),
                                       strength * DRUM_STEP_VELOCITY)

    # The pad and the strings hold a tone that the next chord keeps instead of striking it again.
    for channel, notes in held.items():
        base = PAD_VELOCITY if channel == PAD else STRINGS_VELOCITY
        open_notes = {}
        for start, end, pitch in sorted(notes):
            if pitch in open_notes and open_notes[pitch][1] == start:
                open_notes[pitch][1] = end
                continue
            if pitch in open_notes:
                s, e = open_notes.pop(pitch)
                tracks[channel].note(s, channel, pitch, e - s, base)
            open_notes[pitch] = [start, end]
        for pitch, (s, e) in sorted(open_notes.items()):
            tracks[channel].note(s, channel, pitch, e - s, base)

    for channel in SWELLING:
        for beat in range(1, LOOP_BEATS):
            tracks[channel].control(beat, channel, smf.CC_EXPRESSION, expression(beat))

    return song


def info():
    form = ", ".join(f"{s['name']} (bars {n * BARS_PER_SECTION + 1}-{(n + 1) * BARS_PER_SECTION})"
                     for n, s in enumerate(SECTIONS))
    return {
        "loop_seconds": LOOP_SECONDS,
        "tail_seconds": TAIL_SECONDS,
        "tempo_bpm": BPM,
        "key": KEY,
        "form": form + "; B in E minor",
        "instruments": [name for name, *_ in BAND.values()],
    }


def main(argv):
    if argv == ["--info"]:
        print(json.dumps(info()))
        return 0
    if len(argv) != 1 or argv[0].startswith("-"):
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    compose().write(argv[0], end=LOOP_BEATS)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
