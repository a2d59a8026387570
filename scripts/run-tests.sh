#!/usr/bin/env bash
# Builds everything and runs every test; then the Windows side under Wine, the same tests
# again under the sanitizers, and the archive fuzzer for a minute. Exits non-zero when
# anything fails.
#   scripts/run-tests.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

"$root/scripts/install-packages.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build"

# The window tests draw real widgets without a display.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The Linux players' package: made, unpacked and run from where it was unpacked, and
# checked by lintian.
"$root/scripts/package-linux.sh" "$root/build-linux-package"
"$root/tests/package/run-deb-test.sh" "$root/dist/quorlane-skill-editor_2.0.0_amd64.deb" \
    "$build/tools/make-sample-archive"

# The benchmarks are no tests: they only have to keep working, so each runs once, at the
# smallest size, briefly (scripts/run-bench.sh measures).
"$root/scripts/run-bench.sh" --smoke "$build"

# The Windows side: the core, the Win32 layer and the resources, built with mingw-w64
# and tested under Wine; then Qt for Windows (built once into a cache folder), the whole
# editor and its window tests for Windows under Wine, the zip and a black-box run of it.
"$root/scripts/run-windows-tests.sh" "$root/build-windows"

# Every test again with AddressSanitizer and UndefinedBehaviorSanitizer, leaks reported.
"$root/scripts/run-sanitized-tests.sh"
# Every kept fuzz input, then a minute of fuzzing the archive code.
"$root/scripts/run-fuzz.sh" 60
