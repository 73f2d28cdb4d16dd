#!/usr/bin/env bash
# Installs what drives Firefox in the browser tests, puppeteer-core at the exact versions of
# tests/web/firefox/package-lock.json, from the npm registry with `npm ci`, into a cache outside the clone:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/ostrel-web-firefox/<key>/      key = the package files' SHA-256
# Installed once per machine and key: into a temporary folder beside it, renamed into place with a stamp written
# last that lists every file's SHA-256. A folder without its stamp, or whose files no longer match it, is
# installed again. No browser is downloaded: the tests drive Debian's firefox-esr.
# Prints the folder to put in NODE_PATH (its node_modules/).
set -euo pipefail
cd "$(dirname "$0")/.."

ROOT=${XDG_CACHE_HOME:-$HOME/.cache}/ostrel-web-firefox
PACKAGE=tests/web/firefox
mkdir -p "$ROOT"

log() { echo "firefox-driver: $*" >&2; }

key=$(cat "$PACKAGE/package.json" "$PACKAGE/package-lock.json" | sha256sum | cut -c1-16)
dir=$ROOT/$key

valid() { [ -f "$1/.ostrel-complete" ] && (cd "$1" && sha256sum --check --quiet --strict .ostrel-complete >/dev/null 2>&1); }

if valid "$dir"; then
    echo "$dir/node_modules"
    exit 0
fi
[ -d "$dir" ] && log "the driver cache $dir is damaged or unfinished: installing it again"

log "installing puppeteer-core from the npm registry into $dir"
work=$(mktemp -d "$ROOT/install.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$PACKAGE/package.json" "$PACKAGE/package-lock.json" "$work/"
# No install scripts and no browser download: only the packages the lock names.
(cd "$work" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >&2)
(cd "$work" && find node_modules -type f -print0 | sort -z | xargs -0 sha256sum >.ostrel-complete.tmp &&
    mv .ostrel-complete.tmp .ostrel-complete)
rm -rf "$dir"
# Another set-up may have put the same key in place meanwhile: theirs is as good as this one.
mv -T "$work" "$dir" 2>/dev/null || valid "$dir" || { log "cannot put the driver in place at $dir"; exit 1; }
trap - EXIT
rm -rf "$work"
echo "$dir/node_modules"
