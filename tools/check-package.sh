#!/usr/bin/env bash
# Checks a built Debian package without installing it: unpacks it into a scratch root (dpkg-deb -x), validates
# the desktop entry and the AppStream metadata that it ships, checks its files, its declared dependencies against
# what the program really loads (libraries and the compiled-in font), and runs the unpacked program headless.
#   tools/check-package.sh build-package/ostrel-merge_VERSION_ARCH.deb [BUILD_DIR]
# BUILD_DIR is the build folder it came from (default: the package's folder), for the font settings.
# Needs what ./setup.sh package installs beside the build tools: appstream, desktop-file-utils, groff-base,
# tesseract-ocr and lintian.
set -euo pipefail

deb=${1:?usage: $0 PACKAGE.deb}
[ -f "$deb" ] || { echo "check-package: no file $deb" >&2; exit 2; }
build=${2:-$(dirname "$deb")}
id=com.ostrel.merge
failures=0
fail() { echo "check-package: FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "check-package: ok: $*"; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg-deb -x "$deb" "$root"

package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
# The package names of the Depends field, without versions or alternatives' bars.
depends_names=" $(echo "$depends" | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | tr '\n' ' ') "
depends_on() { [[ "$depends_names" == *" $1 "* ]]; }

# Width and height of a PNG, from its header.
png_size() {
    local sig
    sig=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
    [ "$sig" = 89504e470d0a1a0a ] || return 1
    echo "$(od -An -tu4 --endian=big -j16 -N4 "$1" | tr -d ' ')x$(od -An -tu4 --endian=big -j20 -N4 "$1" | tr -d ' ')"
}

# Every file an installed game needs, owned by root and readable.
# A game: the program in /usr/games, as Debian's policy for the games section says.
bin=$root/usr/games/ostrel-merge
expected=(usr/games/ostrel-merge "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$id.svg" usr/share/man/man6/ostrel-merge.6.gz
    usr/share/doc/ostrel-merge/copyright)
for f in "${expected[@]}"; do
    [ -f "$root/$f" ] || fail "$f is missing"
done
[ -x "$bin" ] || fail "the program is not executable"
not_root=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
[ -z "$not_root" ] || fail "files not owned by root/root: $not_root"
grep -q "MIT License" "$root/usr/share/doc/ostrel-merge/copyright" || fail "the copyright file is not the licence"
grep -q "MuseScore General SoundFont" "$root/usr/share/doc/ostrel-merge/copyright" ||
    fail "the copyright file does not name the SoundFont the sounds are played with"
for size in 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    if [ ! -f "$png" ]; then fail "no ${size} px icon"; continue; fi
    [ "$(png_size "$png" || true)" = "${size}x${size}" ] || fail "the ${size} px icon is $(png_size "$png" || echo 'not a PNG')"
done
[ $failures -eq 0 ] && pass "files, ownership, licence and icons"

# The desktop entry and the metadata as installed, with the validators of the desktop's own tools.
desktop=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" && pass "desktop-file-validate" || fail "desktop-file-validate $id.desktop"
appstreamcli validate --no-net --pedantic "$metainfo" >"$scratch/appstream.txt" 2>&1 &&
    pass "appstreamcli validate" || { cat "$scratch/appstream.txt" >&2; fail "appstreamcli validate $id.metainfo.xml"; }
grep -qx "Exec=/usr/games/ostrel-merge" "$desktop" || fail "the desktop entry does not start /usr/games/ostrel-merge"
[ ! -e "$root/usr/bin/ostrel-merge" ] || fail "the program is in /usr/bin too"
[ ! -e "$root/usr/share/lintian/overrides/ostrel-merge" ] || fail "the package still overrides lintian"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -q "<id>$id</id>" "$metainfo" || fail "the metadata's id is not $id"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata has no release $version"
# Each screenshot the metadata names is shipped, under the same name, at the size the metadata states.
shots=$(grep -oE '<image [^>]*>[^<]+</image>' "$metainfo" || true)
[ "$(echo "$shots" | grep -c . || true)" -ge 2 ] || fail "the metadata names fewer than two screenshots"
while read -r line; do
    [ -n "$line" ] || continue
    url=$(echo "$line" | sed -E 's|.*>([^<]+)</image>|\1|')
    size=$(echo "$line" | sed -E 's|.*width="([0-9]+)" height="([0-9]+)".*|\1x\2|')
    file=$root/usr/share/ostrel-merge/screenshots/$(basename "$url")
    [[ "$url" == https://*.example/* ]] || fail "screenshot address $url is not on the project's .example home page"
    if [ ! -f "$file" ]; then fail "screenshot $(basename "$url") is not in the package"; continue; fi
    [ "$(png_size "$file" || true)" = "$size" ] || fail "screenshot $(basename "$url") is not $size"
done <<<"$shots"
pass "screenshots named by the metadata are shipped"

# Each screenshot shows what its caption says, read back with OCR (tesseract): the word that proves it, within the
# band of the picture (top and bottom as fractions of its height) where it belongs, and no ad of the network.
words_in() {  # FILE: "top word" per line, top as a fraction of the height, for the words read with confidence
    local height
    height=$(png_size "$1" | cut -dx -f2)
    # Sparse text (--psm 11): a game's screen is no page of columns, and the page layout's guess lost the shop's
    # title beside its close cross once the cross was drawn darker.
    tesseract "$1" - --psm 11 tsv 2>/dev/null | awk -F'\t' -v h="$height" 'NR > 1 && $11 >= 60 && $12 ~ /[[:alnum:]]/ {
        printf "%.3f %s\n", $8 / h, $12 }'
}
shows() {  # NAME REGEX TOP BOTTOM WHAT
    local file=$root/usr/share/ostrel-merge/screenshots/$1.png
    [ -f "$file" ] || { fail "no screenshot $1.png"; return; }
    local words
    words=$(words_in "$file")
    if grep -qiE '^[0-9.]+ (test|sandbox|interstitial|rewarded)$' <<<"$words"; then
        fail "$1.png shows an ad of the sandbox network: $(tr '\n' ' ' <<<"$words")"
    fi
    awk -v re="$2" -v top="$3" -v bottom="$4" '$2 ~ re && $1 >= top && $1 <= bottom { found = 1 } END { exit !found }' \
        <<<"$words" || fail "$1.png does not show $5 (read: $(tr '\n' ' ' <<<"$words"))"
}
if command -v tesseract >/dev/null; then
    shows board '^[0-9.]+[kmbtq]?$' 0.05 0.2 "the coin balance above the board"
    shows new-piece '^Shard$' 0.4 0.8 "the new piece's popup with its name"
    shows shop '^Shop$' 0 0.15 "the shop's title at the top"
    pass "the screenshots show what their captions say"
else
    fail "tesseract is missing: the screenshots' contents cannot be checked"
fi

# The manual page renders without warnings and documents the options.
man=$scratch/ostrel-merge.6
gzip -dc "$root/usr/share/man/man6/ostrel-merge.6.gz" >"$man"
if groff -man -Tutf8 -ww -z "$man" 2>"$scratch/groff.txt" && [ ! -s "$scratch/groff.txt" ]; then
    pass "the manual page renders"
else
    cat "$scratch/groff.txt" >&2
    fail "the manual page has formatting errors"
fi
for text in '^\.SH NAME' '^ostrel-merge \\- ' '^\.SH OPTIONS' 'headless' "$version" '/usr/games/ostrel-merge'; do
    grep -qE -- "$text" "$man" || fail "the manual page lacks '$text'"
done

# Debian's own checks, with nothing overridden: errors and warnings fail.
if command -v lintian >/dev/null; then
    if lintian --fail-on error,warning "$deb" >"$scratch/lintian.txt" 2>&1; then
        pass "lintian"
    else
        cat "$scratch/lintian.txt" >&2
        fail "lintian"
    fi
else
    fail "lintian is missing"
fi

# Dependencies: the font is named by hand, the libraries by dpkg-shlibdeps. Check both against what the
# program really loads: every library it needs belongs to a package it depends on, and so does the font.
# The package owning a file; merged-/usr systems may list it under /lib or /usr/lib.
owner() {
    local path=$1 alt out
    for alt in "$path" "$(readlink -f "$path")" "${path#/usr}" "/usr$path"; do
        out=$(dpkg-query -S "$alt" 2>/dev/null) || continue
        out=${out%%$'\n'*}
        echo "${out%%[:,]*}"
        return 0
    done
    return 1
}
resolved=$(ldd "$bin")
if grep -q "not found" <<<"$resolved"; then fail "libraries not found: $(grep 'not found' <<<"$resolved")"; fi
# Only the libraries the program itself names: theirs are their packages' business.
for soname in $(readelf -d "$bin" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p'); do
    path=$(awk -v n="$soname" '$1 == n && $2 == "=>" {print $3}' <<<"$resolved")
    [ -n "$path" ] || { fail "$soname is not found"; continue; }
    pkg=$(owner "$path") || { fail "$soname ($path) belongs to no package"; continue; }
    depends_on "$pkg" || fail "$soname comes from $pkg, which the package does not depend on"
done
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 fonts-dejavu-core; do
    depends_on "$lib" || fail "no dependency on $lib"
done
[[ "$depends_names" == *" libssl"* ]] || fail "no dependency on OpenSSL's libssl"
# The font paths are build settings compiled into the program; the run below shows that it opens them.
fonts=$(sed -nE 's/^OSTREL_FONT_(REGULAR|BOLD):FILEPATH=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
[ -n "$fonts" ] || fail "no font settings in $build/CMakeCache.txt"
for font in $fonts; do
    [ -f "$font" ] || { fail "the program's font $font does not exist"; continue; }
    pkg=$(owner "$font") || { fail "the font $font belongs to no package"; continue; }
    depends_on "$pkg" || fail "the font $font comes from $pkg, which the package does not depend on"
done
pass "dependencies: $depends"

# The unpacked program runs on its own: no build tree, no home, nothing but the scratch root and the system.
mkdir -p "$scratch/home" "$scratch/run"
run() { (cd "$scratch/run" && env -i PATH=/usr/bin:/bin:/usr/games HOME="$scratch/home" "$bin" "$@"); }
first=$(run --version | head -1)
[ "$first" = "ostrel-merge $version" ] || fail "--version says '$first', the package is $version"
shot=$scratch/run/shot.png
if run --headless --frames 30 --seed 1 --screenshot "$shot" 2>"$scratch/stderr.txt"; then
    # A missing font only logs a warning and leaves the text out, so look for it.
    if grep -iE "font|text cannot be drawn" "$scratch/stderr.txt"; then fail "the program did not find its fonts"; fi
    [ "$(png_size "$shot" || true)" = 1080x1920 ] || fail "the screenshot is $(png_size "$shot" || echo 'not a PNG')"
else
    cat "$scratch/stderr.txt" >&2
    fail "the program did not run headless"
fi
[ $failures -eq 0 ] && pass "the unpacked program runs headless and draws its text"

if [ $failures -ne 0 ]; then
    echo "check-package: $failures check(s) failed for $deb" >&2
    exit 1
fi
echo "check-package: $package $version is good"
