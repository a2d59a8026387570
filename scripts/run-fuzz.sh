#!/usr/bin/env bash
# Fuzzes the archive code, the save journal and the toolkit's readers with libFuzzer (clang, AddressSanitizer, UndefinedBehaviorSanitizer):
#   scripts/run-fuzz.sh SECONDS [WORKERS]
# Builds the fuzz targets listed below in build-fuzz/ and runs them one after another,
# each for its share of SECONDS on WORKERS processes (default: one per core): first every
# kept crash input and every seed of the target once, then fuzzing from the seeds and from
# a working corpus in build-fuzz/corpus/TARGET/ that grows from run to run. Exits non-zero
# on any crash, sanitizer report or broken promise; the input that caused it is left in
# build-fuzz/artifacts/TARGET/, and belongs in the target's regressions folder once the
# fault is fixed.
set -euo pipefail

# The targets, one a line: the target's name, its share of the time, its seed folder and
# its folder of kept crash inputs (both under the source tree; the latter may not exist).
targets=(
    "archive-read-fuzzer 1 fuzz/corpus fuzz/regressions"
    "archive-save-fuzzer 2 fuzz/corpus fuzz/regressions"
    "readers-fuzzer 1 fuzz/readers-corpus fuzz/readers-regressions"
    "journal-fuzzer 1 fuzz/journal-corpus fuzz/journal-regressions"
)

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: scripts/run-fuzz.sh SECONDS [WORKERS]" >&2
    exit 2
fi
seconds="$1"
workers="${2:-$(nproc)}"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"

"$root/scripts/install-packages.sh"

names=()
shares=0
for line in "${targets[@]}"; do
    read -r name share _ <<<"$line"
    names+=("$name")
    shares=$((shares + share))
done

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DQUORLANE_FUZZ=ON -DQUORLANE_WINDOWS_UI=OFF -DQUORLANE_TESTS=OFF -DQUORLANE_BENCH=OFF
cmake --build "$build" --target "${names[@]}"

# Inputs are at most 64 KiB; no allocation for one may exceed 64 MiB (the loads size
# their arrays from counts that the file must be able to hold).
options=(-max_len=65536 -malloc_limit_mb=64 -rss_limit_mb=2048 -timeout=10)
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

for line in "${targets[@]}"; do
    read -r name share seeds regressions <<<"$line"
    fuzzer="$build/fuzz/$name"
    time=$((seconds * share / shares))
    [ "$time" -ge 1 ] || time=1

    kept=("$root/$seeds"/*)
    if [ -d "$root/$regressions" ]; then
        kept+=("$root/$regressions"/*)
    fi
    echo "$name: running ${#kept[@]} kept inputs (seeds and crash regressions) once"
    "$fuzzer" "${options[@]}" "${kept[@]}" > "$build/$name-replay.log" 2>&1 || {
        cat "$build/$name-replay.log" >&2
        exit 1
    }

    mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
    echo "$name: fuzzing for $time s on $workers workers"
    "$fuzzer" "${options[@]}" -fork="$workers" -max_total_time="$time" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name/" "$build/corpus/$name" "$root/$seeds" > "$build/$name.log" 2>&1 || {
        tail -n 60 "$build/$name.log" >&2
        echo "$name found a fault; its input is in $build/artifacts/$name/" >&2
        exit 1
    }
    grep -E '^#[0-9]+: cov:' "$build/$name.log" | tail -n 1
    echo "$name found nothing; the full log is $build/$name.log"
done
