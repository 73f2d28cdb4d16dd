#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for N seconds (first argument, default 60).
# Fails on the first crash; the crashing input is left under <build>/artifacts/<target>/.
#   OSTREL_FUZZ_BUILD_DIR   build folder (default: build-fuzz in the source tree)
#   OSTREL_FUZZ_CMAKE_ARGS  extra configure arguments (e.g. another save password and salt)
#   OSTREL_JOBS             how many targets fuzz at once (default: the number of cores); each keeps its full time
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OSTREL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
targets=(fuzz_decrypt_load fuzz_json_load fuzz_store_load fuzz_remote_config)

# shellcheck disable=SC2086  # the extra arguments are meant to split
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DOSTREL_FUZZ=ON -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_BENCH=OFF ${OSTREL_FUZZ_CMAKE_ARGS:-}
cmake --build "$build" --target "${targets[@]}"

# fuzz TARGET: seeds the target's corpus, then fuzzes it for the given time; its output goes to its own log.
fuzz() {
    local target=$1 corpus artifacts seeds seed name
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target/"
    mkdir -p "$corpus" "$artifacts"
    # Seeds: the JSON texts as they are, for the cipher path as clear UTF-16LE bytes behind a mode byte, and for
    # the store path as a sealed value and backup; the remote configuration has documents of its own.
    seeds="$root/fuzz/seeds"
    if [[ "$target" == fuzz_remote_config ]]; then seeds="$root/fuzz/seeds-remote-config"; fi
    for seed in "$seeds"/*.json; do
        name="$(basename "$seed" .json)"
        if [[ "$target" == fuzz_store_load ]]; then
            # Enciphered and sealed here, with a backup of the same text in the backup file (mode byte 59) and,
            # as earlier versions kept it, in the store itself (mode byte 187).
            { printf '\073'; cat "$seed"; printf '\000'; cat "$seed"; } > "$corpus/seed-$name"
            { printf '\273'; cat "$seed"; printf '\000'; cat "$seed"; } > "$corpus/seed-in-store-$name"
        elif [[ "$target" == fuzz_decrypt_load ]]; then
            { printf '\001'; iconv -f UTF-8 -t UTF-16LE "$seed"; } > "$corpus/seed-$name"
        else
            cp "$seed" "$corpus/seed-$name"
        fi
    done
    if [[ "$target" == fuzz_store_load ]]; then
        # The two files as bytes (mode byte 192): a store and a backup file of the right shape.
        { printf '\300OstrelPlayerPrefs 1 2\ncom.ostrel.merge\tAAAA\ncom.ostrel.merge.hmac\tAAAA\n\000';
          printf 'OstrelPlayerPrefs 1 2\ncom.ostrel.merge.backup\tAAAA\ncom.ostrel.merge.backup.hmac\tAAAA\n'; } \
            > "$corpus/seed-two-files"
    fi
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
        -artifact_prefix="$artifacts" "$corpus" > "$build/$target.log" 2>&1
}

# libFuzzer uses one core per target, so targets run side by side, as many at once as there are cores.
parallel="${OSTREL_JOBS:-$(nproc 2>/dev/null || echo 1)}"
failed=()
for ((first = 0; first < ${#targets[@]}; first += parallel)); do
    batch=("${targets[@]:first:parallel}")
    pids=()
    for target in "${batch[@]}"; do
        echo "== $target: ${seconds}s"
        fuzz "$target" &
        pids+=($!)
    done
    for i in "${!batch[@]}"; do
        if ! wait "${pids[$i]}"; then
            failed+=("${batch[$i]}")
            cat "$build/${batch[$i]}.log"
        else
            tail -n 12 "$build/${batch[$i]}.log"
        fi
    done
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "== crash in ${failed[*]}: the inputs are under $build/artifacts/" >&2
    exit 1
fi
echo "== no crash"
