#!/usr/bin/env bash
# Builds the benchmarks optimised (in build-bench/) and runs them all: the archive
# operations against their limits at 41, 10 000, 100 000 and 1 000 000 officers, the
# check of every board against reading them at the same counts, the windows at 41 and
# 100 000 officers, the memory with 100 000 officers open, the command line's dump, diff
# and apply at 10 000 to 1 000 000 officers, and the session's skill replacement at
# 100 000 and 1 000 000. The archives
# are generated into a temporary folder (under $QUORLANE_BENCH_DIR when set, about 560 MiB)
# and removed afterwards.
#   scripts/run-bench.sh [Google Benchmark flags, e.g. --benchmark_filter=Open]
#   scripts/run-bench.sh --smoke BUILD_DIR   # once, at 41 officers, briefly, with an existing build
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

if [ "${1:-}" = "--smoke" ]; then
    bench="${2:?--smoke needs the build folder}/bench"
    log="$(mktemp)"
    trap 'rm -f "$log"' EXIT
    brief=(--officers=41 --benchmark_min_time=0.01)
    for run in "bench_archive ${brief[*]}" "bench_board_scan ${brief[*]}" "bench_board_problems ${brief[*]}" "bench_windows ${brief[*]}" "bench_memory --officers=41" "bench_toolkit ${brief[*]}" "bench_session ${brief[*]}"; do
        # shellcheck disable=SC2086  # the words of each run
        if ! "$bench"/$run >"$log" 2>&1; then
            cat "$log"
            echo "benchmark failed: $run" >&2
            exit 1
        fi
    done
    echo "Benchmarks: each ran once at 41 officers"
    exit 0
fi

"$root/scripts/install-packages.sh"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORLANE_TESTS=OFF
cmake --build "$build" --target bench_archive bench_board_scan bench_board_problems bench_windows bench_memory bench_toolkit bench_session

echo "$(nproc) cores"
repeat=(--benchmark_repetitions=3 --benchmark_display_aggregates_only=true)
"$build/bench/bench_archive" "${repeat[@]}" --benchmark_out="$build/bench_archive.json" "$@"
"$build/bench/bench_board_scan" "${repeat[@]}" --benchmark_out="$build/bench_board_scan.json" "$@"
"$build/bench/bench_board_problems" "${repeat[@]}" --benchmark_out="$build/bench_board_problems.json" "$@"
"$build/bench/bench_windows" "${repeat[@]}" --benchmark_out="$build/bench_windows.json" "$@"
"$build/bench/bench_memory"
"$build/bench/bench_toolkit" "${repeat[@]}" --benchmark_out="$build/bench_toolkit.json" "$@"
"$build/bench/bench_session" "${repeat[@]}" --benchmark_out="$build/bench_session.json" "$@"
