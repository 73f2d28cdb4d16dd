"""A small Standard MIDI File (type 1) writer, standard library only.

Times are given in beats (quarter notes) as ints, floats or Fractions and land on the nearest tick.
The output depends only on what was added: events at the same tick are ordered by kind (meta,
program, control, note off, note on) and then by the order they were added, so the same score always
gives the same bytes.

    song = Song(ticks_per_beat=480)
    conductor = song.track("Conductor")
    conductor.tempo(0, 96)
    lead = song.track("Lead")
    lead.program(0, channel=0, program=GM_MARIMBA)
    lead.control(0, channel=0, controller=CC_VOLUME, value=100)
    lead.note(0, channel=0, pitch=note_number("C5"), beats=1, velocity=80)
    song.write("out.mid", end=4)
"""

from fractions import Fraction
import struct

PERCUSSION_CHANNEL = 9  # "channel 10" in General MIDI's counting

CC_MODULATION = 1
CC_VOLUME = 7
CC_PAN = 10
CC_EXPRESSION = 11
CC_SUSTAIN = 64
CC_REVERB = 91
CC_CHORUS = 93

# The General MIDI programs the game's music uses, numbered from 0 as in the file.
GM_CELESTA = 8
GM_GLOCKENSPIEL = 9
GM_MUSIC_BOX = 10
GM_VIBRAPHONE = 11
GM_MARIMBA = 12
GM_XYLOPHONE = 13
GM_NYLON_GUITAR = 24
GM_ACOUSTIC_BASS = 32
GM_FINGERED_BASS = 33
GM_FRETLESS_BASS = 35
GM_STRINGS = 48
GM_SLOW_STRINGS = 49
GM_HARP = 46
GM_FLUTE = 73
GM_PAN_FLUTE = 75
GM_NEW_AGE_PAD = 88
GM_WARM_PAD = 89

# General MIDI percussion keys (channel 10).
DRUM_KICK = 36
DRUM_SIDE_STICK = 37
DRUM_CLOSED_HAT = 42
DRUM_PEDAL_HAT = 44
DRUM_TAMBOURINE = 54
DRUM_CABASA = 69
DRUM_SHAKER = 70  # "maracas"
DRUM_MUTE_TRIANGLE = 80
DRUM_OPEN_TRIANGLE = 81

_NOTE_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

# Sorting rank of each kind of event within one tick: state first, then ends before starts, so that a
# note repeated back to back is released before it is struck again.
_RANK_META, _RANK_PROGRAM, _RANK_CONTROL, _RANK_OFF, _RANK_ON = range(5)


def note_number(name):
    """MIDI key of a note name such as "C4" (60), "F#3", "Bb5" or "Cb4"; octaves as in scientific pitch."""
    text = name.strip()
    if not text or text[0].upper() not in _NOTE_STEPS:
        raise ValueError(f"not a note name: {name!r}")
    key = _NOTE_STEPS[text[0].upper()]
    i = 1
    while i < len(text) and text[i] in "#b":
        key += 1 if text[i] == "#" else -1
        i += 1
    try:
        octave = int(text[i:])
    except ValueError:
        raise ValueError(f"not a note name: {name!r}") from None
    number = key + 12 * (octave + 1)
    if not 0 <= number <= 127:
        raise ValueError(f"note out of MIDI range: {name!r}")
    return number


def _varlen(value):
    """MIDI variable-length quantity."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def _check(value, low, high, what):
    if not isinstance(value, int) or not low <= value <= high:
        raise ValueError(f"{what} must be an integer in {low}..{high}, got {value!r}")
    return value


class Track:
    """One track of a song: its events, added in any order, written sorted by time."""

    def __init__(self, song, name):
        self._song = song
        self._events = []  # (tick, rank, sequence, bytes)
        if name:
            self.meta(0, 0x03, name.encode("utf-8"))

    def _add(self, beat, rank, data):
        tick = self._song.tick(beat)
        self._events.append((tick, rank, len(self._events), bytes(data)))

    def meta(self, beat, kind, data):
        self._add(beat, _RANK_META, bytes([0xFF, kind]) + _varlen(len(data)) + data)

    def tempo(self, beat, bpm):
        micros = round(Fraction(60_000_000) / Fraction(bpm))
        self.meta(beat, 0x51, micros.to_bytes(3, "big"))

    def time_signature(self, beat, numerator, denominator):
        power = denominator.bit_length() - 1
        if 1 << power != denominator:
            raise ValueError("the time signature's denominator must be a power of two")
        self.meta(beat, 0x58, bytes([numerator, power, 24, 8]))

    def key_signature(self, beat, sharps, minor=False):
        """sharps: -7..7, negative for flats."""
        self.meta(beat, 0x59, struct.pack(">bB", _check(sharps, -7, 7, "sharps"), 1 if minor else 0))

    def marker(self, beat, text):
        self.meta(beat, 0x06, text.encode("utf-8"))

    def program(self, beat, channel, program):
        _check(channel, 0, 15, "channel")
        self._add(beat, _RANK_PROGRAM, bytes([0xC0 | channel, _check(program, 0, 127, "program")]))

    def control(self, beat, channel, controller, value):
        _check(channel, 0, 15, "channel")
        self._add(beat, _RANK_CONTROL, bytes([0xB0 | channel, _check(controller, 0, 127, "controller"),
                                             _check(value, 0, 127, "control value")]))

    def note(self, beat, channel, pitch, beats, velocity, release=64):
        """A note struck at `beat` and let go `beats` later; pitch is a key number or a note name."""
        if isinstance(pitch, str):
            pitch = note_number(pitch)
        _check(channel, 0, 15, "channel")
        _check(pitch, 0, 127, "pitch")
        _check(velocity, 1, 127, "velocity")
        start = self._song.tick(beat)
        end = self._song.tick(Fraction(beat) + Fraction(beats))
        if end <= start:
            raise ValueError(f"note {pitch} at beat {beat} has no length")
        self._events.append((start, _RANK_ON, len(self._events), bytes([0x90 | channel, pitch, velocity])))
        self._events.append((end, _RANK_OFF, len(self._events), bytes([0x80 | channel, pitch, release])))

    def last_tick(self):
        return max((event[0] for event in self._events), default=0)

    def chunk(self, end_tick):
        body = bytearray()
        now = 0
        for tick, _, _, data in sorted(self._events):
            body += _varlen(tick - now) + data
            now = tick
        body += _varlen(max(end_tick, now) - now) + b"\xFF\x2F\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


class Song:
    """A type 1 file: tracks played together, the first one usually holding the tempo."""

    def __init__(self, ticks_per_beat=480):
        self.ticks_per_beat = _check(ticks_per_beat, 1, 0x7FFF, "ticks per beat")
        self._tracks = []

    def tick(self, beat):
        tick = round(Fraction(beat) * self.ticks_per_beat)
        if tick < 0:
            raise ValueError(f"beat {beat} is before the start")
        return tick

    def track(self, name=None):
        track = Track(self, name)
        self._tracks.append(track)
        return track

    def to_bytes(self, end=None):
        """The file; with `end` (in beats) every track ends there, or later if its events go on."""
        end_tick = self.tick(end) if end is not None else max((t.last_tick() for t in self._tracks), default=0)
        header = b"MThd" + struct.pack(">IHHH", 6, 1, len(self._tracks), self.ticks_per_beat)
        return header + b"".join(track.chunk(end_tick) for track in self._tracks)

    def write(self, path, end=None):
        with open(path, "wb") as out:
            out.write(self.to_bytes(end))
