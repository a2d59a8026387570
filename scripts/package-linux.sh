#!/usr/bin/env bash
# Makes the Debian package for Linux players:
#
#   scripts/package-linux.sh [BUILD_DIR]      (default: build-linux-package)
#       -> dist/quorlane-skill-editor_2.0.0_amd64.deb
#
# A Release build of the editor and quorlane-skills in BUILD_DIR (no tests, no
# benchmarks), packed by CPack's DEB generator (cmake/LinuxPackage.cmake): both programs
# in /usr/bin, the desktop entry and the icons in the freedesktop places, the README,
# changelog and copyright in /usr/share/doc/quorlane-skill-editor, the dependencies
# computed by dpkg-shlibdeps.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-linux-package}"
dist="$root/dist"
jobs="$(nproc)"; [ "$jobs" -le 6 ] || jobs=6

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUORLANE_TESTS=OFF -DQUORLANE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target quorlane-skill-editor quorlane-skills quorlane_package_changelog
mkdir -p "$dist"
rm -f "$dist"/quorlane-skill-editor_*_amd64.deb
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
deb="$(find "$build/package" -maxdepth 1 -name 'quorlane-skill-editor_*_amd64.deb' | head -n 1)"
[ -n "$deb" ] || { echo "CPack made no package in $build/package" >&2; exit 1; }
cp "$deb" "$dist/"
echo "== $dist/$(basename "$deb"): $(stat -c %s "$deb") bytes"
