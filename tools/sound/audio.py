"""The sound build's shared steps: running sox, fluidsynth and oggenc the same way every time, and reading
16-bit WAV files back to measure them. Standard library only.

Every sox run is repeatable (-R: its noise and dither generators start from a fixed seed) and writes 16-bit
files without dither (-D), so the same commit gives the same bytes on every machine.
"""

import math
import subprocess
import wave
from array import array

RATE = 44100

# Loudness is a gated RMS: the clip in blocks of 10 ms, the blocks more than 20 dB under the loudest one left
# out (a short effect's ringing end or a pause in the music must not pull its figure down), in dB relative to
# full scale (a full-scale square wave is 0 dB, a full-scale sine -3 dB). The game's tests measure the same way.
BLOCK_SECONDS = 0.010
GATE_DB = 20.0


class SoundError(Exception):
    pass


class Tools:
    """The programs the build found, by path."""

    def __init__(self, sox, fluidsynth, oggenc, soundfont):
        self.sox = sox
        self.fluidsynth = fluidsynth
        self.oggenc = oggenc
        self.soundfont = soundfont

    def run(self, args):
        done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            raise SoundError(f"{' '.join(map(str, args))} failed:\n{done.stderr.strip()}")
        return done.stdout

    def sox_run(self, inputs, output, effects, channels=1, bits=32):
        """sox over the inputs (paths, or None for a generated sound) into output, at the build's rate."""
        args = [self.sox, "-R", "-D", "-V1"]
        for item in inputs:
            args += ["-n"] if item is None else list(item) if isinstance(item, (list, tuple)) else [item]
        fmt = ["-e", "floating-point", "-b", "32"] if bits == 32 else ["-e", "signed-integer", "-b", "16"]
        args += ["-r", str(RATE), "-c", str(channels)] + fmt + [output] + [str(e) for e in effects]
        self.run(args)

    def render_midi(self, midi, output, gain):
        """The MIDI file played through the SoundFont into a 32-bit float stereo WAV."""
        self.run([self.fluidsynth, "-ni", "-q", "-F", output, "-r", str(RATE), "-g", str(gain),
                  "-o", "audio.file.format=float", self.soundfont, midi])

    def read_float(self, path):
        """A WAV file's samples as floats in -1..1, interleaved, with its channel count."""
        channels = int(self.run([self.sox, "--i", "-c", path]).strip())
        raw = subprocess.run([self.sox, "-V1", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-"],
                             stdout=subprocess.PIPE, check=True).stdout
        samples = array("f")
        samples.frombytes(raw)
        return samples, channels

    def encode(self, wav, ogg, quality, serial):
        """OGG Vorbis with a fixed stream serial (oggenc picks a random one otherwise) and no comments."""
        self.run([self.oggenc, "-Q", "-q", str(quality), "-s", str(serial), "-o", ogg, wav])


class Pcm:
    """A 16-bit WAV file's samples, interleaved."""

    def __init__(self, path):
        with wave.open(path, "rb") as w:
            if w.getsampwidth() != 2:
                raise SoundError(f"{path}: expected 16-bit samples")
            self.rate = w.getframerate()
            self.channels = w.getnchannels()
            self.frames = w.getnframes()
            self.samples = array("h")
            self.samples.frombytes(w.readframes(self.frames))

    def peak_db(self):
        peak = max((abs(s) for s in self.samples), default=0)
        return to_db(peak / 32768.0)

    def loudness_db(self):
        return gated_rms_db(self.samples, self.channels, self.rate, 32768.0)


def to_db(ratio):
    return 20.0 * math.log10(ratio) if ratio > 0 else -math.inf


def gated_rms_db(samples, channels, rate, full_scale=1.0):
    block = max(1, round(BLOCK_SECONDS * rate)) * channels
    powers = []
    for start in range(0, len(samples), block):
        chunk = samples[start:start + block]
        powers.append(sum(s * s for s in chunk) / (len(chunk) * full_scale * full_scale))
    loudest = max(powers, default=0.0)
    if loudest <= 0.0:
        return -math.inf
    kept = [p for p in powers if p >= loudest * 10.0 ** (-GATE_DB / 10.0)]
    return 10.0 * math.log10(sum(kept) / len(kept))
