#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer with the stb_vorbis its source
# ships for the OGG sounds, FreeType, OpenSSL's libcrypto, zlib and the QR code generator) with Emscripten, from Debian's own source packages,
# into a cache outside the clone:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/ostrel-web/<key>/      key = the source versions, the recipe and Emscripten
# Each key is built once per machine: into a temporary folder beside it, renamed into place when every library
# is installed, with a stamp written last that lists every file's SHA-256. A folder without its stamp, or whose
# files no longer match it, is built again.
# Also keeps a writable copy of Debian's read-only Emscripten cache there (emcache-<version>/), which the
# compiler needs to link anything it has not prebuilt.
# Prints two lines for the caller: PREFIX=<library prefix> and EM_CACHE=<cache copy>.
set -euo pipefail

# Bump when the recipe below changes, so that a machine builds the new recipe instead of reusing the old one.
RECIPE=3
JOBS=${OSTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}
ROOT=${XDG_CACHE_HOME:-$HOME/.cache}/ostrel-web
mkdir -p "$ROOT"

log() { echo "web-libs: $*" >&2; }

# Binary package whose source version names the source package to build.
declare -A FROM=([libsdl2]=libsdl2-dev [libsdl2-image]=libsdl2-image-dev [libsdl2-ttf]=libsdl2-ttf-dev
    [libsdl2-mixer]=libsdl2-mixer-dev [freetype]=libfreetype-dev [openssl]=libssl-dev [zlib]=zlib1g-dev
    [qr-code-generator]=libqrcodegencpp-dev)
SOURCES=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype openssl zlib qr-code-generator)

emver=$(dpkg-query -W -f='${Version}' emscripten)
versions=""
for s in "${SOURCES[@]}"; do
    v=$(dpkg-query -W -f='${source:Version}' "${FROM[$s]}")
    versions+="$s=$v "
done
key=$(printf '%s recipe=%s emscripten=%s' "$versions" "$RECIPE" "$emver" | sha256sum | cut -c1-16)
prefix=$ROOT/$key
emcache=$ROOT/emcache-$emver

# A writable copy of the compiler's cache, made the same way: copy aside, stamp, rename.
if [ ! -f "$emcache/.ostrel-complete" ]; then
    log "copying Emscripten's cache to $emcache"
    rm -rf "$emcache" "$emcache.tmp"
    cp -a /usr/share/emscripten/cache "$emcache.tmp"
    chmod -R u+w "$emcache.tmp"
    touch "$emcache.tmp/.ostrel-complete"
    mv "$emcache.tmp" "$emcache"
fi
export EM_CACHE=$emcache EM_FROZEN_CACHE=

# The stamp lists every file of the finished cache with its SHA-256: a cache whose files changed or went
# missing since (a full disk, a cleaner, a hand) is damaged and built again, never half-used.
if [ -f "$prefix/.ostrel-complete" ] && (cd "$prefix" && sha256sum --check --quiet --strict .ostrel-complete >/dev/null 2>&1); then
    echo "PREFIX=$prefix"
    echo "EM_CACHE=$emcache"
    exit 0
fi
[ -d "$prefix" ] && log "the library cache $prefix is damaged or unfinished: building it again"

log "building the libraries for the web ($versions) into $prefix"
work=$(mktemp -d "$ROOT/build.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/prefix
mkdir -p "$stage" "$work/src" "$work/logs"

# A private apt state: deb-src entries for the Debian suites the machine already uses, fetched into our own
# lists, so the system's configuration is never touched.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
srclist=$work/apt/sources.list
mkdir -p "$work/apt/lists/partial"
python3 - "$codename" >"$srclist" <<'PY'
import glob, sys, re
codename = sys.argv[1]
def debian_suite(s):
    return s == codename or s.startswith(codename + "-")
out = []
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        line = line.split("#", 1)[0].strip()
        m = re.match(r"^deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+(.*)$", line)
        if m and debian_suite(m.group(3)):
            out.append(f"deb-src {m.group(1) or ''}{m.group(2)} {m.group(3)} {m.group(4)}")
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in open(path).read().split("\n\n"):
        fields = {}
        for line in stanza.splitlines():
            if ":" in line and not line.startswith((" ", "#")):
                k, v = line.split(":", 1)
                fields[k.strip().lower()] = v.strip()
        if "deb" not in fields.get("types", "").split():
            continue
        suites = [s for s in fields.get("suites", "").split() if debian_suite(s)]
        opts = f"[signed-by={fields['signed-by']}] " if "signed-by" in fields and "\n" not in fields["signed-by"] else ""
        for uri in fields.get("uris", "").split():
            for s in suites:
                out.append(f"deb-src {opts}{uri} {s} {fields.get('components', 'main')}")
print("\n".join(dict.fromkeys(out)))
PY
[ -s "$srclist" ] || { log "no Debian suite found in the machine's apt sources"; exit 1; }
APT=(-o "Dir::Etc::SourceList=$srclist" -o Dir::Etc::SourceParts=/nonexistent -o "Dir::State::Lists=$work/apt/lists"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User=root -q)
apt-get "${APT[@]}" update >"$work/logs/apt-update.log" 2>&1 || { cat "$work/logs/apt-update.log" >&2; exit 1; }

got=""
for s in "${SOURCES[@]}"; do
    v=$(dpkg-query -W -f='${source:Version}' "${FROM[$s]}")
    # The archive may not serve the installed version (a security update moved on, or a mirror lacks it):
    # then the versions it lists, newest first.
    ok=""
    for cand in "$v" $(apt-cache "${APT[@]}" showsrc "$s" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -ruV); do
        if (cd "$work/src" && apt-get "${APT[@]}" source --download-only "$s=$cand" >/dev/null 2>&1); then
            ok=$cand; break
        fi
        rm -f "$work/src/${s}_"*
    done
    [ -n "$ok" ] || { log "no source of $s could be downloaded"; exit 1; }
done
for dsc in "$work"/src/*.dsc; do
    (cd "$work/src" && dpkg-source --no-check -x "$dsc" >/dev/null 2>&1)
    got+="$(basename "$dsc" .dsc) "
done
srcdir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

export EM_CACHE EM_FROZEN_CACHE
cm() { # name srcdir [cmake options]
    local name=$1 src=$2; shift 2
    log "  $name"
    {
        emcmake cmake -S "$src" -B "$work/b-$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" \
            -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" "$@" &&
        cmake --build "$work/b-$name" -j "$JOBS" && cmake --install "$work/b-$name"
    } >"$work/logs/$name.log" 2>&1 || { tail -40 "$work/logs/$name.log" >&2; log "$name failed"; return 1; }
}

openssl_build() {
    local src; src=$(srcdir openssl)
    log "  openssl (libcrypto)"
    (
        cd "$src" &&
        emconfigure ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine no-tests no-sock \
            -static --prefix="$stage" --libdir=lib &&
        # Configure prefixes the tools with "em" (from emcc), which would give "ememcc".
        sed -i 's/^CROSS_COMPILE=.*/CROSS_COMPILE=/' Makefile &&
        emmake make -j "$JOBS" build_generated libcrypto.a &&
        mkdir -p "$stage/lib" "$stage/include" &&
        cp libcrypto.a "$stage/lib/" &&
        cp -r include/openssl "$stage/include/"
    ) >"$work/logs/openssl.log" 2>&1 || { tail -40 "$work/logs/openssl.log" >&2; log "openssl failed"; return 1; }
}

# The save codes' deflate and the QR code generator, each from its C sources and its one C++ file (Debian's zlib
# source has no Windows resources, which its CMake build wants).
small_libs() {
    log "  zlib"
    (
        src=$(srcdir zlib) && mkdir -p "$work/b-zlib" "$stage/lib" "$stage/include" &&
        for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
            uncompr zutil; do
            emcc -O2 -DHAVE_UNISTD_H -c "$src/$c.c" -o "$work/b-zlib/$c.o" || exit 1
        done &&
        emar rcs "$stage/lib/libz.a" "$work"/b-zlib/*.o &&
        cp "$src/zlib.h" "$src/zconf.h" "$stage/include/"
    ) >"$work/logs/zlib.log" 2>&1 || { tail -40 "$work/logs/zlib.log" >&2; log "zlib failed"; return 1; }
    log "  qrcodegen"
    (
        src=$(srcdir qr-code-generator)/cpp &&
        em++ -std=c++17 -O2 -fexceptions -c "$src/qrcodegen.cpp" -o "$work/qrcodegen.o" &&
        emar rcs "$stage/lib/libqrcodegencpp.a" "$work/qrcodegen.o" &&
        mkdir -p "$stage/include/qrcodegen" && cp "$src/qrcodegen.hpp" "$stage/include/qrcodegen/"
    ) >"$work/logs/qrcodegen.log" 2>&1 || { tail -40 "$work/logs/qrcodegen.log" >&2; log "qrcodegen failed"; return 1; }
}

# SDL2 is the long one; FreeType (over the zlib above, not the copy it bundles, whose symbols would clash with it)
# and libcrypto build beside it.
small_libs
cm freetype "$(srcdir freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DBUILD_SHARED_LIBS=OFF &
p1=$!
openssl_build &
p2=$!
cm sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
wait $p1
wait $p2
cm sdl2_ttf "$(srcdir libsdl2-ttf)" -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_SAMPLES=OFF &
p1=$!
cm sdl2_image "$(srcdir libsdl2-image)" -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_SAMPLES=OFF &
p2=$!
cm sdl2_mixer "$(srcdir libsdl2-mixer)" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_SAMPLES=OFF
wait $p1
wait $p2

for lib in libSDL2.a libSDL2_image.a libSDL2_ttf.a libSDL2_mixer.a libfreetype.a libcrypto.a libz.a libqrcodegencpp.a; do
    [ -f "$stage/lib/$lib" ] || { log "missing $lib after the build"; exit 1; }
done
echo "$got" >"$stage/.ostrel-sources"
(cd "$stage" && find . -type f ! -name ".ostrel-complete*" -print0 | sort -z | xargs -0 sha256sum >.ostrel-complete.tmp &&
    mv .ostrel-complete.tmp .ostrel-complete)
# Another build of the same key may have finished meanwhile: a sound one is kept, a damaged one replaced.
valid() { [ -f "$1/.ostrel-complete" ] && (cd "$1" && sha256sum --check --quiet --strict .ostrel-complete >/dev/null 2>&1); }
if ! valid "$prefix"; then
    rm -rf "$prefix"
    mv -T "$stage" "$prefix" 2>/dev/null || valid "$prefix" || { log "cannot put the cache in place at $prefix"; exit 1; }
fi
log "libraries ready in $prefix"
echo "PREFIX=$prefix"
echo "EM_CACHE=$emcache"
