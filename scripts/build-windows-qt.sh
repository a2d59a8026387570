#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (mingw-w64) from Debian's own source of the Qt this machine
# has, with this machine's Qt as the host tools, and installs it into a cache folder
# outside the work tree:
#
#   scripts/build-windows-qt.sh [PREFIX]
#       default PREFIX: ${XDG_CACHE_HOME:-$HOME/.cache}/quorlane/qt6-mingw-6.4.2
#   scripts/build-windows-qt.sh --check [PREFIX]
#       exits 0 when PREFIX holds a finished build of this version and recipe, 1 if not
#
# Does nothing when PREFIX already holds a finished build of the same Qt (its stamp
# file). Otherwise it adds a deb-src entry for the host's suite when there is none, fetches
# qt6-base with `apt-get source` (Debian's patches applied), configures it in a fresh
# folder beside PREFIX and builds Core, Gui, Widgets, Test, the windows, offscreen and
# minimal platform plugins and the Windows style plugin; no network, SQL, XML, printing,
# concurrency, OpenGL, Vulkan, D-Bus or ICU. The build uses min(nproc, 10) jobs
# (QUORLANE_QT_JOBS overrides). Installs what is missing with apt-get (through sudo when
# not root). Prints how long it took.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
check_only=no
if [ "${1:-}" = --check ]; then
    check_only=yes
    shift
fi
qt_version=6.4.2
prefix="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/quorlane/qt6-mingw-$qt_version}"
mkdir -p "$(dirname "$prefix")"
prefix="$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")"
stamp="$prefix/quorlane-qt-build.stamp"

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
apt() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "$@"; }

# --- the host Qt: its tools build the Windows Qt, so its version must be the same -------
host_package_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true; }
missing=()
for package in qt6-base-dev qt6-base-dev-tools g++-mingw-w64-x86-64-posix cmake ninja-build \
               dpkg-dev perl; do
    status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
    [ "$status" = "install ok installed" ] || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "== installing ${missing[*]}"
    apt apt-get update -qq
    apt apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
debian_version="$(host_package_version qt6-base-dev)"   # e.g. 6.4.2+dfsg-10
upstream_version="${debian_version%%+*}"
upstream_version="${upstream_version%%-*}"
if [ "$upstream_version" != "$qt_version" ]; then
    echo "This machine's Qt is $debian_version; the Windows Qt must be built with the same" >&2
    echo "version as its host tools, and this script builds $qt_version." >&2
    exit 1
fi

# What the stamp holds: the source version and everything that shapes the build, so that
# a change to either builds afresh.
recipe_hash() { sed -n '/^# --- recipe/,/^# --- end of recipe/p' "$0" | sha256sum | cut -c1-16; }
want_stamp="qt6-base $debian_version, recipe $(recipe_hash)"

if [ "$check_only" = yes ]; then
    [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want_stamp" ]
    exit
fi

# One build at a time per cache folder; a second caller waits, then finds it done.
exec 9>"$prefix.lock"
flock 9
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want_stamp" ]; then
    echo "== Qt $qt_version for Windows is already built in $prefix"
    exit 0
fi

started=$(date +%s)
work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work"

# --- the source: Debian's qt6-base of the same version ------------------------------------
if ! (cd "$work" && apt-get source --print-uris "qt6-base=$debian_version" >/dev/null 2>&1); then
    # No deb-src entry yet: add one for the archive of the system's own Debian "deb" entry
    # for this release (deb822 .sources files first, then one-line .list files).
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    mirror=""
    for sources in /etc/apt/sources.list.d/*.sources; do
        [ -f "$sources" ] || continue
        mirror="$(awk -v suite="$codename" '
            function take() { if (deb && ours && uri != "") { print uri; found = 1; exit } }
            /^[[:space:]]*$/ { take(); deb = ours = 0; uri = ""; next }
            /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
            /^URIs:/ { uri = $2 }
            /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) ours = 1 }
            END { if (!found) take() }' "$sources")"
        [ -z "$mirror" ] || break
    done
    if [ -z "$mirror" ]; then
        # "deb [options] URI suite components": the URI is the first field after the options.
        mirror="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            sed -e 's/#.*//' -e 's/\[[^]]*\]//' |
            awk -v suite="$codename" '$1 == "deb" && $3 == suite { print $2; exit }')"
    fi
    if [ -z "$mirror" ]; then
        echo "Qt's source cannot be fetched: apt has no deb-src entry for qt6-base, and the" >&2
        echo "system's apt sources (/etc/apt/sources.list, /etc/apt/sources.list.d/) name no" >&2
        echo "Debian archive for $codename to add one for. Add a deb-src entry for" >&2
        echo "$codename main to them, then run this again." >&2
        exit 1
    fi
    echo "== adding a deb-src entry for $codename ($mirror, from the system's apt sources)"
    apt tee /etc/apt/sources.list.d/quorlane-deb-src.sources >/dev/null <<EOF
Types: deb-src
URIs: $mirror
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    apt apt-get update -qq
fi
echo "== fetching qt6-base $debian_version"
(cd "$work" && apt-get source -qq "qt6-base=$debian_version" >/dev/null 2>"$work/apt-source.log") || {
    cat "$work/apt-source.log" >&2; exit 1; }
source_dir="$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)"

# --- recipe: configure and build -----------------------------------------------------
jobs="${QUORLANE_QT_JOBS:-$(nproc)}"
[ "$jobs" -le 10 ] || jobs=10
build="$work/build"
mkdir -p "$build"
echo "== configuring Qt for Windows in $build"
configure_started=$(date +%s)
# Tablet events need wintab, which neither the source nor mingw-w64 has. DirectWrite 3
# without Direct2D leaves the windows plugin unlinkable; both stay off (GDI fonts).
(cd "$build" && "$source_dir/configure" \
    -prefix "$prefix" -release -shared \
    -xplatform win32-g++ -qt-host-path /usr \
    -nomake examples -nomake tests \
    -no-opengl -no-dbus -no-icu \
    -qt-zlib -qt-pcre -qt-harfbuzz -qt-freetype -qt-libpng -no-libjpeg \
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-printsupport \
    -no-feature-concurrent -no-feature-vulkan -no-feature-tabletevent \
    -no-feature-directwrite3 -no-feature-direct2d \
    -- -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
       -DQUORLANE_STATIC_RUNTIME=OFF \
       -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    >"$work/configure.log" 2>&1) || { tail -n 60 "$work/configure.log" >&2; exit 1; }
configure_seconds=$(( $(date +%s) - configure_started ))
echo "== building Qt for Windows with $jobs jobs (configured in ${configure_seconds} s)"
build_started=$(date +%s)
cmake --build "$build" --parallel "$jobs" >"$work/build.log" 2>&1 || {
    tail -n 60 "$work/build.log" >&2; exit 1; }
build_seconds=$(( $(date +%s) - build_started ))
cmake --install "$build" >"$work/install.log" 2>&1 || { tail -n 30 "$work/install.log" >&2; exit 1; }
# --- end of recipe ---------------------------------------------------------------------

for needed in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6Test.dll \
              plugins/platforms/qwindows.dll plugins/platforms/qoffscreen.dll \
              lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake; do
    [ -f "$prefix/$needed" ] || { echo "Qt's install lacks $needed" >&2; exit 1; }
done
mkdir -p "$prefix/quorlane-build-logs"
cp "$work/configure.log" "$work/build.log" "$prefix/quorlane-build-logs/"
rm -rf "$work"
echo "$want_stamp" >"$stamp"
total_seconds=$(( $(date +%s) - started ))
echo "== Qt $qt_version for Windows installed in $prefix ($(du -sh "$prefix" | cut -f1)):" \
     "configure ${configure_seconds} s, build ${build_seconds} s with $jobs jobs, ${total_seconds} s in all"
