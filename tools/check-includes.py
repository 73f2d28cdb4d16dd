#!/usr/bin/env python3
"""Checks the include directions: each layer includes only the layers below it, and the platform libraries
(SDL, Emscripten, libcurl, OpenSSL, zlib, qrcodegen) are included only where their code lives.

    tools/check-includes.py [ROOT]     (ROOT: the repository, default the one this script is in)

Prints one line per broken rule and exits 1 if there is any."""
import pathlib
import re
import sys

# The layers and what each may include (itself always), as docs/architecture.md draws them:
#   app -> content -> game -> thirdparties -> sdk -> engine,  game -> ostrel -> engine,  game -> sdk.
# tests/, bench/ and fuzz/ stand outside the layers and may include any of them.
LAYERS = {
    "engine": set(),
    "sdk": {"engine"},
    "ostrel": {"engine"},
    "thirdparties": {"sdk", "engine"},
    "game": {"thirdparties", "sdk", "ostrel", "engine"},
    "content": {"game", "thirdparties", "sdk", "ostrel", "engine"},
    "app": {"content", "game", "thirdparties", "sdk", "ostrel", "engine"},
}

# Within the engine, only the backends know a backend.
BACKENDS = "engine/Backends/"

# A platform library, how its headers are named, and the folders that may include them.
LIBRARIES = [
    ("SDL", re.compile(r"^SDL(2/|_|\.h)"),
     ("engine/Backends/Sdl/", "engine/Backends/Web/Browser/", "tests/", "bench/")),
    ("Emscripten", re.compile(r"^emscripten(/|\.h)"),
     ("engine/Backends/Web/Browser/", "bench/web/", "tests/web/")),
    ("libcurl", re.compile(r"^curl/"), ("engine/Platform/", "tests/")),
    ("OpenSSL", re.compile(r"^openssl/"), ("ostrel/Persistence/", "tests/")),
    ("zlib", re.compile(r"^zlib\.h$"), ("ostrel/Persistence/", "tests/")),
    ("qrcodegen", re.compile(r"^qrcodegen\.hpp$"), ("ostrel/Extensions/", "tests/")),
]

SOURCES = ("*.h", "*.hpp", "*.cpp", "*.cc", "*.c")
SKIPPED = ("build", ".git")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def problems(root):
    for pattern in SOURCES:
        for path in sorted(root.rglob(pattern)):
            rel = path.relative_to(root).as_posix()
            if rel.split("/")[0].startswith(SKIPPED):
                continue
            layer = rel.split("/")[0]
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                header = m.group(2)
                where = f"{rel}:{number}: {header}"
                for name, names, allowed in LIBRARIES:
                    if names.match(header) and not rel.startswith(allowed):
                        yield f"{where}: {name} is included only in {', '.join(allowed)}"
                if m.group(1) != '"' or layer not in LAYERS:
                    continue
                target = header.split("/")[0]
                if target in LAYERS and target != layer and target not in LAYERS[layer]:
                    yield f"{where}: {layer}/ may include only {', '.join(sorted(LAYERS[layer]) or ['itself'])}"
                if header.startswith(BACKENDS) and rel.startswith("engine/") and not rel.startswith(BACKENDS):
                    yield f"{where}: only the backends include a backend"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = list(problems(root))
    for p in found:
        print(p)
    if found:
        print(f"check-includes: {len(found)} include(s) against the layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
