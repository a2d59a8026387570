#!/usr/bin/env bash
# Builds the core, the Win32 layer and the resources for 64-bit Windows with mingw-w64
# and runs their tests under Wine.
#
#   scripts/run-windows-tests.sh [BUILD_DIR]      (default: build-windows)
#
# Installs what is missing with apt-get (through sudo when not root): the mingw-w64
# compilers, Wine and GoogleTest's sources. Wine gets a prefix of its own inside the build folder, with the
# null graphics driver so that windows can be created without a display.
set -euo pipefail

cd "$(dirname "$0")/.."
SOURCE_DIR=$PWD
BUILD_DIR=${1:-build-windows}
mkdir -p "$BUILD_DIR"
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)

# --- what the cross build needs ----------------------------------------------------
missing=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
[ -x /usr/lib/wine/wine64 ] || missing+=(wine64)
command -v wine >/dev/null || missing+=(wine)
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
command -v cmake >/dev/null || missing+=(cmake)
command -v ninja >/dev/null || missing+=(ninja-build)
if [ ${#missing[@]} -gt 0 ]; then
    echo "== installing ${missing[*]}"
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- build ---------------------------------------------------------------------------
echo "== building for Windows in $BUILD_DIR"
cmake -S "$SOURCE_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_TOOLCHAIN_FILE="$SOURCE_DIR/cmake/mingw-w64-x86_64.cmake" \
    -DQUORLANE_WINDOWS_UI=OFF -DQUORLANE_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR"

# --- Wine ----------------------------------------------------------------------------
export WINEPREFIX="$BUILD_DIR/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or browser engine to install
export HOME=${HOME:-$BUILD_DIR}
mkdir -p "$WINEPREFIX"

stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT

echo "== preparing Wine in $WINEPREFIX"
# A server that outlives each test, and a finished prefix: otherwise every test pays
# for starting Wine and the first one may hang while the prefix is made. (Quiet, and
# detached from this script's output, which the server would otherwise hold open.)
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1
# Windows without a display: Wine's null graphics driver. The desktop reads it when it
# starts, so the server is restarted.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
wineserver -k || true
wineserver -w || true
wineserver -p </dev/null >/dev/null 2>&1
# Wine's own services start with the first program; let that be this one rather than a
# test, whose output pipe they would hold open.
wine reg query 'HKCU\Software\Wine\Drivers' </dev/null >/dev/null 2>&1

# --- tests ---------------------------------------------------------------------------
echo "== running the Windows tests under Wine"
# On a loaded machine Wine now and then fails to start a test program at all (it ends in
# a hundredth of a second with no output). Such a test gets two more tries; a test that
# runs and fails fails every try, and ctest still reports each failed run.
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --repeat until-pass:3
