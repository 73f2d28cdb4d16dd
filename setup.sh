#!/usr/bin/env bash
# One entry point for a fresh Debian machine: installs what is missing, configures, builds, then
#   ./setup.sh run [game options]   starts the game
#   ./setup.sh test                 runs every test: the desktop suite, then the browser tests of the web build
#   ./setup.sh test-desktop         runs the desktop suite only (CTest)
#   ./setup.sh test-sanitize        runs every test under AddressSanitizer and UndefinedBehaviorSanitizer (with float-cast-overflow)
#   ./setup.sh fuzz [SECONDS]       runs each fuzz target for SECONDS (default 60)
#   ./setup.sh bench                builds and runs the benchmarks
#   ./setup.sh lint                 checks the conventions: clang-format, the include directions, a build without warnings
#   ./setup.sh package              builds the Debian package (build-package/*.deb) and checks it
#   ./setup.sh web                  builds the WebAssembly page into build-web/
#   ./setup.sh serve-web [PORT]     serves the web build (build-web/) on 127.0.0.1 (default port 8080)
#   ./setup.sh test-web             builds the web version and runs the browser tests in Chromium, Firefox and WebKit
#   ./setup.sh bench-web            builds the web version and runs the browser benchmarks
set -euo pipefail
cd "$(dirname "$0")"

# The sounds are rendered while building: fluidsynth plays the theme with the MuseScore General SoundFont, sox
# makes the effects, oggenc (vorbis-tools) encodes them, Python runs the recipes in tools/sound/.
SOUND_PACKAGES=(python3 fluidsynth musescore-general-soundfont-small sox vorbis-tools)
BASE_PACKAGES=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev libssl-dev nlohmann-json3-dev
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core gnuplot-nox
    libcurl4-openssl-dev libcpp-httplib-dev zlib1g-dev python3-brotli fonttools "${SOUND_PACKAGES[@]}"
    libqrcodegencpp-dev zbar-tools)
# The test suite starts a one-node Slurm cluster of its own to play a lab plan as an array job.
TEST_PACKAGES=(slurm-wlm munge)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The conventions' checks (./setup.sh lint): the formatter that reads .clang-format, Python for the include check.
LINT_PACKAGES=(clang-format python3)
# The package build: dpkg-shlibdeps (with file) finds the libraries' packages, rsvg-convert draws the icons,
# help2man writes the manual page; the checks validate with the desktop's own tools, render the page and read the
# screenshots back with tesseract (so that each is checked to show what its caption says).
PACKAGE_PACKAGES=(dpkg-dev file librsvg2-bin help2man appstream desktop-file-utils groff-base tesseract-ocr
    tesseract-ocr-eng lintian)
# The web build: Emscripten, and what builds the libraries from Debian's source packages (dpkg-source);
# fonttools cuts the page's font down (tools/font-subset.py); rsvg-convert draws the installable page's icons,
# pngquant and optipng make them small, brotli packs the page's files (tools/web-finish.sh).
WEB_PACKAGES=(emscripten node-acorn cmake ninja-build python3 dpkg-dev nlohmann-json3-dev fonts-dejavu-core
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfreetype-dev libssl-dev librsvg2-bin
    fonttools pngquant optipng brotli "${SOUND_PACKAGES[@]}")
# Serving the web build, and the browser tests and benchmarks (Debian's Chromium, driven by Selenium).
SERVE_WEB_PACKAGES=(python3)
BROWSER_PACKAGES=(python3 chromium chromium-driver python3-selenium)
# The browser tests' other engines, each in a window on its own Xvfb (where Mesa's software rasteriser gives them
# WebGL): Firefox (ESR), driven over WebDriver BiDi by puppeteer-core from the npm registry under Node
# (tools/firefox-driver.sh), and WebKitGTK's MiniBrowser through WebKitWebDriver and Selenium. npm only where the
# command is missing: Debian's npm conflicts with a Node installed from elsewhere.
ENGINE_PACKAGES=(firefox-esr nodejs webkit2gtk-driver xvfb libgl1-mesa-dri)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "setup: installing ${missing[*]}" >&2
    # The package lists may be missing or stale on a fresh machine: refresh them once per run.
    if [ -z "${OSTREL_APT_UPDATED:-}" ]; then
        as_root apt-get update -q
        export OSTREL_APT_UPDATED=1
    fi
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The desktop test build treats warnings as errors on CI (CI=true), as ./setup.sh lint does everywhere.
werror() { [ "${CI:-}" = true ] && echo -DOSTREL_WERROR=ON || true; }

# OSTREL_JOBS caps the parallel jobs, for a machine shared with other builds.
jobs() { echo "${OSTREL_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# build DIR [CMAKE OPTIONS...] [-- TARGET...]: configures DIR and builds the targets (default: all of them).
build() {
    local dir=$1; shift
    local options=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    targets=("$@")
    cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$dir" -j "$(jobs)" --target "${targets[@]}"
    else
        cmake --build "$dir" -j "$(jobs)"
    fi
}

cmd=${1:-run}
[ $# -gt 0 ] && shift
case "$cmd" in
    run)
        ensure_packages "${BASE_PACKAGES[@]}"
        # Only the game: the tests and benchmarks wait for `./setup.sh test` and `./setup.sh bench`.
        build build -- ostrel-merge
        exec ./build/ostrel-merge "$@"
        ;;
    test)
        ensure_packages "${BASE_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
        build build $(werror)
        ctest --test-dir build --output-on-failure -j "$(jobs)"
        # Every test: the web build played in a real browser too.
        "$0" test-web
        ;;
    test-desktop)
        ensure_packages "${BASE_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
        build build $(werror)
        ctest --test-dir build --output-on-failure -j "$(jobs)"
        ;;
    test-sanitize)
        ensure_packages "${BASE_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
        build build-sanitize -DOSTREL_SANITIZE=ON -DOSTREL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            ctest --test-dir build-sanitize --output-on-failure -j "$(jobs)"
        ;;
    fuzz)
        ensure_packages "${BASE_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
        exec tools/run-fuzzers.sh "${1:-60}"
        ;;
    bench)
        ensure_packages "${BASE_PACKAGES[@]}"
        build build-bench -DCMAKE_BUILD_TYPE=Release -DOSTREL_BUILD_TESTS=OFF
        for b in build-bench/bench/*; do
            [ -x "$b" ] && [ -f "$b" ] && "$b"
        done
        ;;
    lint)
        ensure_packages "${BASE_PACKAGES[@]}" "${LINT_PACKAGES[@]}"
        # Every C++ file the repository holds, as .clang-format lays it out.
        git ls-files -z '*.cpp' '*.h' '*.c' '*.cc' '*.hpp' | xargs -0 clang-format --dry-run --Werror
        python3 tools/check-includes.py
        # The test build's own tree, so that ./setup.sh test after it builds nothing again.
        build build -DOSTREL_WERROR=ON
        echo "setup: lint passed"
        ;;
    package)
        ensure_packages "${BASE_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
        # Debian's own build flags: stack protector, fortified functions, read-only relocations, bind now.
        flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
        build build-package -DOSTREL_PACKAGE=ON -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
            -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_BENCH=OFF \
            "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)"
        rm -f build-package/*.deb
        (cd build-package && cpack -G DEB >/dev/null)
        deb=$(ls build-package/*.deb)
        tools/check-package.sh "$deb" build-package
        echo "setup: built $deb"
        ;;
    web)
        ensure_packages "${WEB_PACKAGES[@]}"
        # The libraries, built once per machine into a cache outside the clone (tools/web-libs.sh).
        libs=$(OSTREL_JOBS=$(jobs) tools/web-libs.sh)
        prefix=$(sed -n 's/^PREFIX=//p' <<<"$libs")
        EM_CACHE=$(sed -n 's/^EM_CACHE=//p' <<<"$libs")
        # Emscripten's optimiser needs Debian's acorn, which a Node from outside Debian does not look for.
        export EM_CACHE EM_FROZEN_CACHE= NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
        # The build tree is build-emscripten/; build-web/ holds the page's files and nothing else.
        [ -f build-web/CMakeCache.txt ] && rm -rf build-web
        mkdir -p build-web
        emcmake cmake -S . -B build-emscripten -G Ninja -DCMAKE_BUILD_TYPE=Release "-DOSTREL_WEB_LIBS=$prefix" \
            "-DOSTREL_WEB_PAGE_DIR=$PWD/build-web" -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_BENCH=OFF >/dev/null
        cmake --build build-emscripten -j "$(jobs)" --target ostrel-merge
        # The installable page's parts: manifest, icons, service worker.
        tools/web-finish.sh build-web
        echo "setup: the page is in build-web/"
        ;;
    serve-web)
        ensure_packages "${SERVE_WEB_PACKAGES[@]}"
        [ -f build-web/sw.js ] || { echo "setup: no web build in build-web/ yet: run ./setup.sh web" >&2; exit 1; }
        exec python3 tools/serve-web.py build-web "${1:-8080}"
        ;;
    test-web)
        ensure_packages "${BROWSER_PACKAGES[@]}" "${ENGINE_PACKAGES[@]}"
        command -v npm >/dev/null || ensure_packages npm
        "$0" web
        OSTREL_FIREFOX_DRIVER=$(tools/firefox-driver.sh)
        export OSTREL_FIREFOX_DRIVER
        exec /usr/bin/python3 tests/web/run_tests.py build-web "$@"
        ;;
    bench-web)
        ensure_packages "${BROWSER_PACKAGES[@]}"
        "$0" web
        exec /usr/bin/python3 bench/web/run_bench.py build-web "$@"
        ;;
    *)
        echo "usage: $0 [run|test|test-desktop|test-sanitize|fuzz [SECONDS]|bench|package|web|serve-web [PORT]|test-web|bench-web] [options]" >&2
        exit 2
        ;;
esac
