#!/usr/bin/python3
"""The web page's font, cut down to the characters the game can show:
    font-subset.py FONT OUTPUT            writes the subset of FONT to OUTPUT (pyftsubset, Debian's fonttools)
    font-subset.py --characters           prints the characters, one line

The characters are those of the game's own texts, wherever they come from (SOURCES): the content's data files
(every string value), the code's texts (every string literal, escapes decoded, of the folders whose code fills
labels: the game's, the sandbox services' screens, the console's debug texts), and number formatting (printable ASCII holds its digits, signs and suffixes). Beside them, text the
remote configuration brings (the promoted game's name) may be in any Latin-script language: the Latin blocks
and the common punctuation are kept too, for some 40 kB of font, rather than boxes in another game's name.
"""
import glob
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Where a shown text can come from, as globs under the repository.
SOURCES = {
    "data": ["content/Data/*.json"],
    "code": ["content/**/*.cpp", "content/**/*.h", "game/**/*.cpp", "game/**/*.h", "ostrel/**/*.cpp",
             "ostrel/**/*.h", "engine/UI/**/*.cpp", "engine/UI/**/*.h", "engine/Backends/Sdl/TextCache.cpp",
             "sdk/**/*.cpp", "sdk/**/*.h", "thirdparties/**/*.cpp", "thirdparties/**/*.h", "app/*.cpp",
             "app/Commands/*.cpp"],
}
# Printable ASCII; Latin-1's letters and signs; Latin Extended-A; the general punctuation (dashes, quotes,
# ellipsis); the euro and the other currency signs.
BLOCKS = [(0x20, 0x7E), (0xA0, 0xFF), (0x100, 0x17F), (0x2010, 0x2027), (0x2030, 0x203A), (0x20A0, 0x20BF)]

LITERAL = re.compile(r'(?<![A-Za-z0-9_])(?:u8)?"((?:\\.|[^"\\\n])*)"')
ESCAPE = re.compile(r'\\(u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|x[0-9A-Fa-f]{1,2}|.)')
SIMPLE = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "a": "\a", "b": "\b",
          "f": "\f", "v": "\v", "?": "?"}


def files(kind):
    for pattern in SOURCES[kind]:
        yield from sorted(glob.glob(os.path.join(ROOT, pattern), recursive=True))


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from json_strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from json_strings(v)


def decode_literal(body):
    def one(m):
        e = m.group(1)
        if e[0] in "uU":
            return chr(int(e[1:], 16))
        if e[0] == "x":
            return chr(int(e[1:], 16))
        return SIMPLE.get(e, e)
    return ESCAPE.sub(one, body)


def code_strings(text):
    text = re.sub(r"//[^\n]*", "", text)  # comments never reach the screen (an apostrophe in one is no literal)
    for m in LITERAL.finditer(text):
        yield decode_literal(m.group(1))


def texts():
    """(source file, text) of every text the game's own files hold."""
    for path in files("data"):
        with open(path, encoding="utf-8") as f:
            for s in json_strings(json.load(f)):
                yield path, s
    for path in files("code"):
        with open(path, encoding="utf-8") as f:
            for s in code_strings(f.read()):
                yield path, s


def characters():
    chars = {chr(c) for start, end in BLOCKS for c in range(start, end + 1)}
    for _, text in texts():
        chars.update(c for c in text if c.isprintable())
    return "".join(sorted(chars))


def main():
    if sys.argv[1:] == ["--characters"]:
        print(characters())
        return
    if len(sys.argv) != 3:
        sys.exit("usage: font-subset.py FONT OUTPUT | --characters")
    font, output = sys.argv[1:]
    unicodes = ",".join(f"U+{ord(c):04X}" for c in characters())
    # Hinting stays: FreeType draws the small labels with it. The missing-glyph box stays drawn.
    subprocess.run(["pyftsubset", font, f"--unicodes={unicodes}", f"--output-file={output}", "--notdef-outline",
                    "--layout-features=*", "--name-IDs=*", "--name-languages=*"], check=True)


if __name__ == "__main__":
    main()
