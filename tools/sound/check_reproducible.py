#!/usr/bin/env python3
"""Renders the sounds again into a fresh folder and compares them byte for byte with a build's (its work folder,
as given to make_sounds.py): the same commit must give the same files on every run and every machine.

    check_reproducible.py --built BUILD/sounds --sox PATH --fluidsynth PATH --oggenc PATH --soundfont SF3
"""

import argparse
import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("built", "sox", "fluidsynth", "oggenc", "soundfont"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    built = os.path.join(args.built, "ogg")
    names = sorted(os.listdir(built))
    with tempfile.TemporaryDirectory() as fresh:
        subprocess.run([sys.executable, os.path.join(HERE, "make_sounds.py"), "--sox", args.sox, "--fluidsynth",
                        args.fluidsynth, "--oggenc", args.oggenc, "--soundfont", args.soundfont, "--work", fresh,
                        "--output", os.path.join(fresh, "Sounds.cpp")], check=True)
        again = sorted(os.listdir(os.path.join(fresh, "ogg")))
        differ = [n for n in names if n in again and not filecmp.cmp(os.path.join(built, n),
                                                                       os.path.join(fresh, "ogg", n), shallow=False)]
        if names != again or differ:
            print(f"the sounds differ from the build's: {', '.join(differ) or 'not the same files'}")
            return 1
    print(f"{len(names)} sound files rendered again, byte for byte the same")
    return 0


if __name__ == "__main__":
    sys.exit(main())
