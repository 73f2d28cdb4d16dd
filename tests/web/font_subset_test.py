#!/usr/bin/python3
"""The web page's font, cut by tools/font-subset.py, has a glyph for every character the game's own texts use:
every text file of the content (whatever its kind) and every string literal of the code that fills the labels.
A new text with a character the cut font lacks (one the font itself has not, or one the cut left out) fails
here, naming the text and its file (ctest runs this on the desktop, with Debian's fonttools)."""
import glob
import os
import subprocess
import sys
import tempfile
import unittest

from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
font_subset = __import__("font-subset")  # noqa: E402 - its name has a hyphen, as the other tools'

FONT = os.environ.get("OSTREL_FONT_BOLD", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
# Every text-bearing file of the content, of any kind (pictures and sounds are drawn or played, not spelt).
CONTENT = [p for p in glob.glob(os.path.join(ROOT, "content", "**", "*"), recursive=True)
           if os.path.isfile(p) and not p.endswith((".svg", ".png", ".ogg", ".wav", ".sf2"))]
# The code that fills labels: the game's, the engine's drawing of text, the sandbox services' screens and the
# console's (the balance lab, app/Lab, writes reports, never a label).
CODE = ["game/**/*.*", "ostrel/**/*.*", "engine/UI/**/*.*", "engine/Backends/Sdl/**/*.*", "sdk/**/*.*",
        "thirdparties/**/*.*", "app/*.*", "app/Commands/*.*"]


def shown_texts():
    for path in CONTENT:
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except UnicodeDecodeError:
            continue
        if path.endswith((".cpp", ".h")):
            yield from ((path, s) for s in font_subset.code_strings(text))
        else:
            yield path, text
    for pattern in CODE:
        for path in glob.glob(os.path.join(ROOT, pattern), recursive=True):
            if path.endswith((".cpp", ".h")):
                with open(path, encoding="utf-8") as f:
                    yield from ((path, s) for s in font_subset.code_strings(f.read()))


class FontSubsetTest(unittest.TestCase):
    def test_the_cut_font_has_every_character_of_the_shown_texts(self):
        with tempfile.TemporaryDirectory(prefix="ostrel-font-") as scratch:
            cut = os.path.join(scratch, "DejaVuSans-Bold.ttf")
            subprocess.run([sys.executable, os.path.join(ROOT, "tools", "font-subset.py"), FONT, cut], check=True,
                           stderr=subprocess.DEVNULL)
            mapped = set(TTFont(cut).getBestCmap())
            self.assertLess(os.path.getsize(cut), os.path.getsize(FONT) / 4, "the font was not cut down")
        missing = {}
        for path, text in shown_texts():
            for c in text:
                if c.isprintable() and not c.isspace() and ord(c) not in mapped:
                    missing.setdefault(f"U+{ord(c):04X} {c!r}", (os.path.relpath(path, ROOT), text[:60]))
        self.assertEqual(missing, {}, "characters of shown texts without a glyph in the page's font")
        # What the remote configuration may bring: another game's name in a Latin-script language.
        for name in ("Ostrel Düşler", "Łódź Merge", "Café «Œuvre» – Ærø"):
            with self.subTest(name=name):
                self.assertEqual([c for c in name if ord(c) not in mapped], [])


if __name__ == "__main__":
    unittest.main()
