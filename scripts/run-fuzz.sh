#!/usr/bin/env bash
# Fuzzes the archive code with libFuzzer (clang, AddressSanitizer, UndefinedBehaviorSanitizer):
#   scripts/run-fuzz.sh SECONDS [WORKERS]
# Builds fuzz/archive-fuzzer in build-fuzz/, runs every kept crash input
# (fuzz/regressions/) and every seed (fuzz/corpus/) once, then fuzzes for SECONDS on
# WORKERS processes (default: one per core) from the seeds and from a working corpus in
# build-fuzz/corpus/ that grows from run to run. Exits non-zero on any crash, sanitizer
# report or broken promise; the input that caused it is left in build-fuzz/artifacts/,
# and belongs in fuzz/regressions/ once the fault is fixed.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: scripts/run-fuzz.sh SECONDS [WORKERS]" >&2
    exit 2
fi
seconds="$1"
workers="${2:-$(nproc)}"

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"

"$root/scripts/install-packages.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DQUORLANE_FUZZ=ON -DQUORLANE_WINDOWS_UI=OFF -DQUORLANE_TESTS=OFF -DQUORLANE_BENCH=OFF
cmake --build "$build" --target archive-fuzzer journal-fuzzer

fuzzer="$build/fuzz/archive-fuzzer"
# Inputs are at most 64 KiB; no allocation for one may exceed 64 MiB (the loads size
# their arrays from counts that the file must be able to hold).
options=(-max_len=65536 -malloc_limit_mb=64 -rss_limit_mb=2048 -timeout=10)
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

kept=("$root"/fuzz/corpus/*)
if [ -d "$root/fuzz/regressions" ]; then
    kept+=("$root"/fuzz/regressions/*)
fi
echo "Running ${#kept[@]} kept inputs (seeds and crash regressions) once"
"$fuzzer" "${options[@]}" "${kept[@]}" > "$build/replay.log" 2>&1 || {
    cat "$build/replay.log" >&2
    exit 1
}

mkdir -p "$build/corpus" "$build/artifacts"
echo "Fuzzing for $seconds s on $workers workers"
"$fuzzer" "${options[@]}" -fork="$workers" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" "$build/corpus" "$root/fuzz/corpus" > "$build/fuzz.log" 2>&1 || {
    tail -n 60 "$build/fuzz.log" >&2
    echo "The fuzzer found a fault; its input is in $build/artifacts/" >&2
    exit 1
}
grep -E '^#[0-9]+: cov:' "$build/fuzz.log" | tail -n 1
echo "Fuzzing found nothing; the full log is $build/fuzz.log"

# The journal fuzz target (a hostile journal beside a sound archive), the same way: its
# seeds once, then SECONDS more from them and its own working corpus.
journal="$build/fuzz/journal-fuzzer"
echo "Running the journal fuzzer's seeds once"
"$journal" "${options[@]}" "$root"/fuzz/journal-corpus/* "$root"/fuzz/journal-regressions/* > "$build/journal-replay.log" 2>&1 || {
    cat "$build/journal-replay.log" >&2
    exit 1
}
mkdir -p "$build/journal-corpus"
echo "Fuzzing the journal for $seconds s on $workers workers"
"$journal" "${options[@]}" -fork="$workers" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/journal-" "$build/journal-corpus" "$root/fuzz/journal-corpus" > "$build/journal-fuzz.log" 2>&1 || {
    tail -n 60 "$build/journal-fuzz.log" >&2
    echo "The journal fuzzer found a fault; its input is in $build/artifacts/" >&2
    exit 1
}
grep -E '^#[0-9]+: cov:' "$build/journal-fuzz.log" | tail -n 1
echo "Journal fuzzing found nothing; the full log is $build/journal-fuzz.log"
