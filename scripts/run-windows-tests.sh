#!/usr/bin/env bash
# The Windows side, built with mingw-w64 and tested under Wine:
#
#   scripts/run-windows-tests.sh [BUILD_DIR]      (default: build-windows)
#
# 1. The core, the Win32 layer and the resources, linked statically, in BUILD_DIR.
# 2. Qt for Windows (scripts/build-windows-qt.sh, into its cache folder outside the tree),
#    built when the cache lacks it; then the whole editor and every window test of
#    tests/gui as Windows programs in BUILD_DIR-editor, all run under Wine; the player's
#    zip (scripts/package-windows.sh); and the executable from that zip run black-box in a
#    fresh prefix on Xvfb (tests/exe/run-exe-test.sh), then by real mouse and keys in a
#    fresh prefix without Tahoma (tests/exe/run-exe-input-test.sh; a picture of the screen
#    in BUILD_DIR/exe-input-test-failure when it fails).
#
# Building Qt takes about 5 minutes on 10 cores and about 21 on 2. With fewer than 4
# cores and no Qt in the cache, part 2 is skipped and the output says so;
# QUORLANE_WINDOWS_QT_BUILD=always builds Qt whatever the cores, =never never builds it.
#
# Installs what is missing with apt-get (through sudo when not root): the mingw-w64
# compilers, Wine, GoogleTest's sources, Xvfb, xdotool, xwd and zip. Each build gets a Wine
# prefix of its own, with the null graphics driver so that windows exist without a display.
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
[ -f /usr/share/wine/fonts/tahoma.ttf ] || missing+=(fonts-wine)
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xdotool >/dev/null || missing+=(xdotool)
command -v xwd >/dev/null || missing+=(x11-apps)
command -v zip >/dev/null || missing+=(zip)
command -v unzip >/dev/null || missing+=(unzip)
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
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or browser engine to install
export HOME=${HOME:-$BUILD_DIR}

stop_wine() {
    for prefix in "$BUILD_DIR/wine-prefix" "$BUILD_DIR-editor/wine-prefix"; do
        [ -d "$prefix" ] && WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    done
}
trap stop_wine EXIT

# Tahoma, the windows' font, as every Windows has it. Debian's Wine does not offer its own
# copy (package fonts-wine) to programs: Qt then finds no Tahoma, falls back to the first
# host font (a mathematics font) and draws a text box's text above its top edge.
wine_fonts() {
    mkdir -p "$1/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$1/drive_c/windows/Fonts/"
}

prepare_wine() {  # a prefix of its own for a build folder
    export WINEPREFIX="$1/wine-prefix"
    mkdir -p "$WINEPREFIX"
    echo "== preparing Wine in $WINEPREFIX"
    # A server that outlives each test, and a finished prefix: otherwise every test pays
    # for starting Wine and the first one may hang while the prefix is made. (Quiet, and
    # detached from this script's output, which the server would otherwise hold open.)
    # (A server left running from an earlier run is kept.)
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wineboot -i </dev/null >/dev/null 2>&1
    wine_fonts "$WINEPREFIX"
    # Windows without a display: Wine's null graphics driver. The desktop reads it when it
    # starts, so the server is restarted.
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
    wineserver -k || true
    wineserver -w || true
    wineserver -p </dev/null >/dev/null 2>&1
    # Wine's own services start with the first program; let that be this one rather than a
    # test, whose output pipe they would hold open.
    wine reg query 'HKCU\Software\Wine\Drivers' </dev/null >/dev/null 2>&1
}

# --- tests ---------------------------------------------------------------------------
prepare_wine "$BUILD_DIR"
echo "== running the Windows tests under Wine"
# On a loaded machine Wine now and then fails to start a test program at all (it ends in
# a hundredth of a second with no output). Such a test gets two more tries; a test that
# runs and fails fails every try, and ctest still reports each failed run.
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --repeat until-pass:3

# --- the editor for Windows --------------------------------------------------------------
qt="${QUORLANE_WINDOWS_QT:-${XDG_CACHE_HOME:-$HOME/.cache}/quorlane/qt6-mingw-6.4.2}"
qt_policy="${QUORLANE_WINDOWS_QT_BUILD:-auto}"
qt_ready=no
"$SOURCE_DIR/scripts/build-windows-qt.sh" --check "$qt" && qt_ready=yes
if [ "$qt_ready" = no ]; then
    cores="$(nproc)"
    if [ "$qt_policy" = never ] || { [ "$qt_policy" = auto ] && [ "$cores" -lt 4 ]; }; then
        echo "=================================================================================="
        echo "SKIPPED: the editor for Windows, its window tests under Wine, the zip and its"
        echo "black-box run. Qt for Windows is not in $qt, and building it"
        if [ "$qt_policy" = never ]; then
            echo "is switched off (QUORLANE_WINDOWS_QT_BUILD=never)."
        else
            echo "would take about 21 minutes on this machine's $cores cores (5 on 10)."
        fi
        echo "Build it once with scripts/build-windows-qt.sh (or QUORLANE_WINDOWS_QT_BUILD=always)."
        echo "The core, the Win32 layer and the resources were built and tested above."
        echo "=================================================================================="
        exit 0
    fi
fi
qt_started=$(date +%s)
"$SOURCE_DIR/scripts/build-windows-qt.sh" "$qt"
echo "== Qt for Windows ready in $(( $(date +%s) - qt_started )) s"

EDITOR_DIR="$BUILD_DIR-editor"
editor_started=$(date +%s)
echo "== building the editor and its window tests for Windows in $EDITOR_DIR"
cmake -S "$SOURCE_DIR" -B "$EDITOR_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$SOURCE_DIR/cmake/mingw-w64-x86_64.cmake" \
    -DQUORLANE_WINDOWS_QT="$qt" -DQUORLANE_BENCH=OFF >/dev/null
cmake --build "$EDITOR_DIR"
echo "== the editor for Windows built in $(( $(date +%s) - editor_started )) s"
# Qt's Chinese texts where the programs look for them.
mkdir -p "$EDITOR_DIR/translations"
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$EDITOR_DIR/translations/"

prepare_wine "$EDITOR_DIR"
# The programs import Qt's DLLs and the compiler's runtime; Wine passes no QT_ variable,
# but turns WINEQT_ ones into QT_ ones. Qt's windows platform plugin draws on Wine's null
# driver: real native windows, which the Win32 glue needs, without a display.
runtime_dir="$(dirname "$(find /usr/lib/gcc/x86_64-w64-mingw32/*-posix -maxdepth 1 -name libstdc++-6.dll | sort | tail -n 1)")"
export WINEPATH="$qt/bin;$runtime_dir;/usr/x86_64-w64-mingw32/lib"
export WINEQT_PLUGIN_PATH="$qt/plugins"
echo "== running the editor's Windows tests under Wine (core, Win32, every window test)"
ctest --test-dir "$EDITOR_DIR" --output-on-failure -j "$(nproc)" --repeat until-pass:3
# What Wine could not run, said plainly (tests/gui/wine/skips.txt gives each reason).
grep -h '^SKIPPED under Wine' "$EDITOR_DIR/Testing/Temporary/LastTest.log" | sort -u || true
unset WINEPATH WINEQT_PLUGIN_PATH
WINEPREFIX="$EDITOR_DIR/wine-prefix" wineserver -k 2>/dev/null || true

echo "== packaging"
QUORLANE_WINDOWS_QT="$qt" "$SOURCE_DIR/scripts/package-windows.sh" "$EDITOR_DIR"

echo "== the zipped editor, black-box, in a fresh Wine prefix on Xvfb"
"$SOURCE_DIR/tests/exe/run-exe-test.sh" "$SOURCE_DIR/dist/quorlane-skill-editor-2.0.0-win64.zip" \
    "$BUILD_DIR/tests/exe/quorlane-window-probe.exe" "$BUILD_DIR/tools/make-sample-archive.exe"

echo "== the zipped editor by real mouse and keys, in a fresh Wine prefix without Tahoma on Xvfb"
"$SOURCE_DIR/tests/exe/run-exe-input-test.sh" "$SOURCE_DIR/dist/quorlane-skill-editor-2.0.0-win64.zip" \
    "$BUILD_DIR/tests/exe/quorlane-window-probe.exe" "$BUILD_DIR/tools/make-sample-archive.exe" \
    "$BUILD_DIR/exe-input-test-failure"
