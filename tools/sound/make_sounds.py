#!/usr/bin/env python3
"""Builds the game's sounds: the theme (tools/sound/theme.py's score played through the SoundFont by
fluidsynth) and the effects (tools/sound/effects.py), mixed to one loudness, encoded as OGG Vorbis, and written
as a C++ source that the content library compiles in, each clip with its decoded length, rate and channels.

    make_sounds.py --sox PATH --fluidsynth PATH --oggenc PATH --soundfont SF3 --work DIR --output Sounds.cpp

The OGG files stay in DIR (DIR/ogg/) for listening and for the reproducibility check.
"""

import argparse
import json
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import audio  # noqa: E402
import effects  # noqa: E402

# Effects sit at this gated RMS; the music 6 dB under them once the game plays it at its volume of 0.6
# (-4.4 dB), so its file is 1.6 dB quieter than the effects'.
EFFECTS_DB = -20.0
MUSIC_DB = EFFECTS_DB - 6.0 - 20.0 * math.log10(0.6)
# Vorbis rounds a peak up by a few tenths of a dB: the files keep this much below the -1 dBFS the game allows.
PEAK_CEILING_DB = -1.8
# The theme through fluidsynth: a low gain keeps its mix well clear of clipping before it is levelled.
FLUIDSYNTH_GAIN = 0.4
# The theme is most of the page's first download: 1.5 keeps it 83 kB lighter than 2 (about 75 kb/s), which
# under the effects at the music's volume is not heard.
MUSIC_QUALITY = 1.5
EFFECT_QUALITY = 4


def build_music(tools, work):
    """The theme's loop: one pass rendered with its ringing tail, the tail mixed back onto the start."""
    theme = os.path.join(HERE, "theme.py")
    info = json.loads(tools.run([sys.executable, theme, "--info"]).strip().splitlines()[-1])
    loop_frames = round(float(info["loop_seconds"]) * audio.RATE)
    tail_frames = round(float(info["tail_seconds"]) * audio.RATE)
    midi = os.path.join(work, "theme.mid")
    tools.run([sys.executable, theme, midi])
    rendered = os.path.join(work, "theme-rendered.wav")
    tools.render_midi(midi, rendered, FLUIDSYNTH_GAIN)
    # The low cut takes out any DC before the fold, so that the fold itself keeps the wrap continuous.
    whole = os.path.join(work, "theme-whole.wav")
    total = loop_frames + tail_frames
    tools.sox_run([rendered], whole, ["highpass", "20", "pad", "0", f"{total}s", "trim", "0", f"{total}s"], channels=2)
    body = os.path.join(work, "theme-body.wav")
    tail = os.path.join(work, "theme-tail.wav")
    tools.sox_run([whole], body, ["trim", "0", f"{loop_frames}s"], channels=2)
    tools.sox_run([whole], tail, ["trim", f"{loop_frames}s", f"{tail_frames}s"], channels=2)
    folded = os.path.join(work, "theme-folded.wav")
    tools.sox_run([("-m", "-v", "1", body), ("-v", "1", tail)], folded, [], channels=2)
    return level(tools, work, "music", folded, MUSIC_DB, channels=2, fades=False)


def level(tools, work, name, source, target_db, channels, fades=True):
    """The sound at the target loudness as a 16-bit WAV; fails when that would take its peak too high."""
    if fades:
        # A few milliseconds of fade at each end, so that no clip starts or stops on a click, and as much silence
        # outside them, so that Vorbis' smearing of a sharp attack falls into silence rather than onto the edge.
        faded = os.path.join(work, f"{name}-edges.wav")
        tools.sox_run([source], faded, ["fade", "q", "0.006", "-0", "0.008", "pad", "0.003", "0.003"],
                      channels=channels)
        source = faded
    samples, got_channels = tools.read_float(source)
    loudness = audio.gated_rms_db(samples, got_channels, audio.RATE)
    if not math.isfinite(loudness):
        raise audio.SoundError(f"{name}: the sound is silent")
    gain = target_db - loudness
    peak = audio.to_db(max(abs(s) for s in samples)) + gain
    if peak > PEAK_CEILING_DB:
        raise audio.SoundError(f"{name}: at {target_db} dB its peak would be {peak:.1f} dBFS (at most "
                               f"{PEAK_CEILING_DB}): soften its attack")
    out = os.path.join(work, f"{name}.wav")
    tools.sox_run([source], out, ["gain", f"{gain:.4f}"], channels=channels, bits=16)
    return out


def build_effects(tools, work):
    collected = []
    for effect in effects.EFFECTS:
        effect.make(effects.Kit(tools, work, effect.name, collect=collected), None)
    phrases = effects.render_phrases(tools, work, collected)
    made = []
    for effect in effects.EFFECTS:
        raw = os.path.join(work, f"{effect.name}-raw.wav")
        effect.make(effects.Kit(tools, work, effect.name, phrases=phrases), raw)
        # The low cut removes DC and rumble below what a phone's speaker plays.
        clean = os.path.join(work, f"{effect.name}-clean.wav")
        tools.sox_run([raw], clean, ["highpass", "40"])
        made.append((effect.name, level(tools, work, effect.name, clean, EFFECTS_DB + effect.level, channels=1)))
    return made


def write_source(path, clips):
    """The C++ source: each clip's OGG bytes, with what the headless build needs to know without decoding."""
    lines = ["// Generated by tools/sound/make_sounds.py at build time.", '#include "content/SoundData.h"', "",
             "namespace Content {", "namespace {"]
    for index, clip in enumerate(clips):
        data = clip["ogg"]
        lines.append(f"const unsigned char clip{index}[{len(data)}] = {{")
        for start in range(0, len(data), 32):
            lines.append(",".join(str(b) for b in data[start:start + 32]) + ",")
        lines.append("};")
    lines.append("const SoundData clips[] = {")
    for index, clip in enumerate(clips):
        lines.append(f'    {{"{clip["name"]}", clip{index}, sizeof clip{index}, {clip["rate"]}, {clip["channels"]}, '
                     f'{clip["frames"]}u}},')
    lines += ["};", "}  // namespace", "", "std::span<const SoundData> SoundClips() { return clips; }", "",
              "}  // namespace Content", ""]
    temporary = path + ".tmp"
    with open(temporary, "w") as out:
        out.write("\n".join(lines))
    os.replace(temporary, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for tool in ("sox", "fluidsynth", "oggenc", "soundfont", "work", "output"):
        parser.add_argument("--" + tool, required=True)
    args = parser.parse_args()
    tools = audio.Tools(args.sox, args.fluidsynth, args.oggenc, args.soundfont)
    work = os.path.abspath(args.work)
    ogg_dir = os.path.join(work, "ogg")
    os.makedirs(ogg_dir, exist_ok=True)
    try:
        wavs = [("music", build_music(tools, work))] + build_effects(tools, work)
        clips = []
        for serial, (name, wav) in enumerate(wavs, start=1):
            ogg = os.path.join(ogg_dir, f"{name}.ogg")
            tools.encode(wav, ogg, MUSIC_QUALITY if name == "music" else EFFECT_QUALITY, serial)
            pcm = audio.Pcm(wav)
            with open(ogg, "rb") as f:
                clips.append({"name": name, "ogg": f.read(), "rate": pcm.rate, "channels": pcm.channels,
                              "frames": pcm.frames})
    except (audio.SoundError, subprocess.CalledProcessError) as error:
        print(f"make_sounds: {error}", file=sys.stderr)
        return 1
    write_source(args.output, clips)
    return 0


if __name__ == "__main__":
    sys.exit(main())
