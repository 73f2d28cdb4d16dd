#!/usr/bin/env bash
# Finishes a web build for installing and offline play:
#   tools/web-finish.sh BUILD_DIR
# writes into BUILD_DIR (which holds index.html, ostrel-merge.js, .wasm and .data) the web app manifest, its
# icons drawn from the desktop icon's SVG, the service worker's registration, and the service worker itself
# with this build's name and the SHA-256 of every file it keeps. Run it last: any file changed afterwards
# would fail the worker's check and the build would not be kept.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: tools/web-finish.sh BUILD_DIR}
for f in index.html ostrel-merge.js ostrel-merge.wasm ostrel-merge.data; do
    [ -f "$out/$f" ] || { echo "web-finish: $out/$f is missing" >&2; exit 1; }
done
command -v rsvg-convert >/dev/null || { echo "web-finish: rsvg-convert is missing (Debian package librsvg2-bin)" >&2; exit 1; }
for tool in pngquant optipng brotli; do
    command -v "$tool" >/dev/null || { echo "web-finish: $tool is missing (Debian package $tool)" >&2; exit 1; }
done

icon=$root/content/Sprites/app_icon.svg
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$out/icons"

# A maskable icon is cut to any shape by the phone: the background runs to the edges (no rounded corners)
# and the picture shrinks into the middle 80 %, the part every mask keeps.
python3 - "$icon" "$scratch/maskable.svg" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
head, defs_end, body = text.partition("</defs>")
if not defs_end:
    sys.exit("web-finish: the icon has no <defs> to follow")
body = body[: body.rindex("</svg>")]
background = re.match(r"(\s*<rect\b[^>]*/>)*", body).group(0)
picture = body[len(background):]
background = re.sub(r'\s(rx|ry)="[^"]*"', "", background)
view = [float(v) for v in re.search(r'viewBox="([^"]+)"', head).group(1).replace(",", " ").split()]
cx, cy = view[0] + view[2] / 2, view[1] + view[3] / 2
open(sys.argv[2], "w", encoding="utf-8").write(
    f'{head}{defs_end}{background}\n  <g transform="translate({cx} {cy}) scale(0.8) translate({-cx} {-cy})">'
    f"{picture}  </g>\n</svg>\n")
PY
for size in 192 512; do
    rsvg-convert --width "$size" --height "$size" --output "$out/icons/icon-$size.png" "$icon"
    rsvg-convert --width "$size" --height "$size" --output "$out/icons/icon-maskable-$size.png" "$scratch/maskable.svg"
done
# The icons are part of the first visit: a dithered palette of 64 colours keeps the picture's flat colours and
# soft rays (a quarter of the full-colour PNG's bytes), then the smallest lossless PNG of that.
for png in "$out"/icons/icon-*.png; do
    pngquant 64 --speed 1 --strip --force --output "$png" "$png"
    optipng -quiet -o5 -strip all "$png"
done

cp "$root/web/manifest.webmanifest" "$root/web/pwa.js" "$out/"

# The page names the manifest and loads the registration; a page that does not yet gets them added.
page=$out/index.html
if ! grep -q 'manifest.webmanifest' "$page"; then
    sed -i 's|</head>|  <link rel="manifest" href="manifest.webmanifest">\n  <meta name="theme-color" content="#1e1840">\n  <link rel="icon" type="image/png" sizes="192x192" href="icons/icon-192.png">\n  <link rel="apple-touch-icon" href="icons/icon-192.png">\n</head>|' "$page"
fi
if ! grep -q 'pwa.js' "$page"; then
    sed -i 's|</head>|  <script src="pwa.js" defer></script>\n</head>|' "$page"
fi
grep -q 'manifest.webmanifest' "$page" && grep -q 'pwa.js' "$page" ||
    { echo "web-finish: $page has no </head> to add the manifest and pwa.js to" >&2; exit 1; }

# The loading bar counts the first visit's downloads against their sizes, which the page learns from here:
# the server may compress them, and then its Content-Length is not what the page reads.
python3 - "$out" <<'PY'
import os, re, sys
out = sys.argv[1]
page = os.path.join(out, "index.html")
text = open(page, encoding="utf-8").read()
sizes = " ".join(f"{f}={os.path.getsize(os.path.join(out, f))}"
                 for f in ("ostrel-merge.js", "ostrel-merge.wasm", "ostrel-merge.data"))
meta = f'<meta name="ostrel-downloads" content="{sizes}">'
text, found = re.subn(r'<meta name="ostrel-downloads"[^>]*>', meta, text)
if not found:
    text, found = re.subn(r"</head>", meta + "\n</head>", text, count=1)
if not found:
    sys.exit(f"web-finish: {page} has no </head> to add the download sizes to")
open(page, "w", encoding="utf-8").write(text)
PY

# The service worker, last. It keeps the page's files: index.html, every local file it names (scripts,
# manifest, icons), the module's own files and the manifest's icons; the folder may hold the build's
# other files too, which no player needs. The build's name is the hash of that list, so any changed
# file makes a new build.
python3 - "$out" "$root/web/sw.js" <<'PY'
import hashlib, html.parser, json, os, sys, urllib.parse
out, template = sys.argv[1], sys.argv[2]

class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.found = []
    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("src", "href") and value:
                self.found.append(value)

def local(link):
    parts = urllib.parse.urlsplit(link)
    if parts.scheme or parts.netloc or not parts.path or parts.path.startswith("/"):
        return None
    return os.path.normpath(urllib.parse.unquote(parts.path)).replace(os.sep, "/")

links = Links()
links.feed(open(os.path.join(out, "index.html"), encoding="utf-8").read())
paths = {"index.html", "ostrel-merge.js", "ostrel-merge.wasm", "ostrel-merge.data", "manifest.webmanifest"}
paths.update(p for p in map(local, links.found) if p)
manifest = json.load(open(os.path.join(out, "manifest.webmanifest"), encoding="utf-8"))
paths.update(p for p in (local(i["src"]) for i in manifest.get("icons", [])) if p)
files = {}
for path in sorted(paths):
    full = os.path.join(out, path)
    if path == "sw.js" or path.startswith("..") or not os.path.isfile(full):
        sys.exit(f"web-finish: the page needs {path}, which is not in {out}")
    with open(full, "rb") as f:
        files[path] = hashlib.sha256(f.read()).hexdigest()
listing = "".join(f"{path} {digest}\n" for path, digest in sorted(files.items()))
build = hashlib.sha256(listing.encode()).hexdigest()[:16]
text = open(template, encoding="utf-8").read()
text = text.replace("'@BUILD@'", json.dumps(build)).replace("/*@FILES@*/ {}", json.dumps(files, indent=2, sort_keys=True))
open(os.path.join(out, "sw.js"), "w", encoding="utf-8").write(text)
print(f"web-finish: build {build}, {len(files)} files kept for offline play")
PY

# Last, since the worker's list is written: a brotli copy of each file a server sends compressed, with the
# file's own time, which tools/serve-web.py checks so that a copy older than its file is never sent.
for f in "$out"/*.html "$out"/*.js "$out"/*.wasm "$out"/*.data "$out"/*.webmanifest; do
    [ -f "$f" ] || continue
    brotli --quality=11 --force --output="$f.br" "$f"
    touch --reference="$f" "$f.br"
done
