#!/usr/bin/env bash
# Makes the portable Windows folder for players, zipped:
#
#   scripts/package-windows.sh [BUILD_DIR]      (default: build-windows-editor)
#       -> dist/quorlane-skill-editor-2.0.0-win64.zip
#
# Builds Qt for Windows first when its cache lacks it (scripts/build-windows-qt.sh; the
# folder is $QUORLANE_WINDOWS_QT or that script's default), builds the editor for Windows
# (Release) in BUILD_DIR, and puts into one folder: the executable and the command line
# quorlane-skills.exe, the Qt DLLs they use,
# platforms/qwindows.dll, the Windows style, the icon reader, the compiler's runtime DLLs,
# Qt's Simplified Chinese texts (translations/qtbase_zh_CN.qm, from Debian's
# qt6-translations-l10n), 说明.txt, and under licenses/ the notices of what it holds: the
# project's LICENSE, Qt's LGPL-3 (with the GPL-3 it builds on) and where that Qt was built
# from, and the Debian copyright files of the packages that ship the compiler's runtime
# DLLs (the GCC runtime library exception, winpthreads); every binary stripped. Fails when
# a notice is missing, or when a DLL that anything in the folder imports is neither in it
# nor part of Windows.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-windows-editor}"
qt="${QUORLANE_WINDOWS_QT:-${XDG_CACHE_HOME:-$HOME/.cache}/quorlane/qt6-mingw-6.4.2}"
version=2.0.0
name="quorlane-skill-editor-$version-win64"
dist="$root/dist"
translations=/usr/share/qt6/translations/qtbase_zh_CN.qm

missing=()
[ -f "$translations" ] || missing+=(qt6-translations-l10n)
command -v zip >/dev/null || missing+=(zip)
if [ ${#missing[@]} -gt 0 ]; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

"$root/scripts/build-windows-qt.sh" "$qt"

echo "== building the editor for Windows in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DQUORLANE_WINDOWS_QT="$qt" -DQUORLANE_BENCH=OFF >/dev/null
cmake --build "$build" --target quorlane-skill-editor quorlane-skills

folder="$dist/$name"
rm -rf "$folder" "$dist/$name.zip"
mkdir -p "$folder/platforms" "$folder/styles" "$folder/imageformats" "$folder/translations" "$folder/licenses"

exe="$(find "$build" -maxdepth 2 -name quorlane-skill-editor.exe | head -n 1)"
cp "$exe" "$folder/"
cli="$build/cli/quorlane-skills.exe"
[ -f "$cli" ] || { echo "the command line $cli is missing" >&2; exit 1; }
cp "$cli" "$folder/"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$folder/"
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
cp "$qt/plugins/imageformats/qico.dll" "$folder/imageformats/"   # the windows' own icons
runtime_dirs=(/usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)
runtime_files=()
for dll in libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll; do
    found="$(find "${runtime_dirs[@]}" -maxdepth 1 -name "$dll" | sort | tail -n 1)"
    [ -n "$found" ] || { echo "the compiler's $dll is missing" >&2; exit 1; }
    cp "$found" "$folder/"
    runtime_files+=("$found")
done
cp "$translations" "$folder/translations/"
# Notepad reads UTF-8 with its mark; Windows' own line ends.
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' "$root/resources/windows-readme.txt"; } >"$folder/说明.txt"

# --- the notices --------------------------------------------------------------------------
notice() {  # source file, name in licenses/, a line it must hold
    [ -f "$1" ] || { echo "the notice $1 is missing" >&2; exit 1; }
    grep -q -- "$3" "$1" || { echo "$1 does not hold \"$3\"" >&2; exit 1; }
    sed 's/$/\r/' "$1" >"$folder/licenses/$2"
}
notice "$root/LICENSE" LICENSE.txt 'MIT License'
notice /usr/share/common-licenses/LGPL-3 Qt-LGPL-3.txt 'GNU LESSER GENERAL PUBLIC LICENSE'
notice /usr/share/common-licenses/GPL-3 Qt-GPL-3.txt 'GNU GENERAL PUBLIC LICENSE'
# The stamp of the Qt build names the exact Debian source version it was built from.
qt_source="$(cut -d, -f1 "$qt/quorlane-qt-build.stamp")"
case "$qt_source" in
    "qt6-base 6.4.2+dfsg"*) ;;
    *) echo "the Qt build in $qt does not say which source it was built from" >&2; exit 1 ;;
esac
{
    echo "Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and the plugins in platforms, styles and"
    echo "imageformats are Qt 6.4.2, under the GNU Lesser General Public License version 3"
    echo "(Qt-LGPL-3.txt, which builds on Qt-GPL-3.txt). They were built from Debian's source"
    echo "package $qt_source (Debian 12, its patches applied; \"apt-get source qt6-base\")"
    echo "for Windows with mingw-w64, by scripts/build-windows-qt.sh of the editor's source, which"
    echo "gives the whole recipe. translations/qtbase_zh_CN.qm is from Debian's qt6-translations-l10n."
    echo "The DLLs may be replaced by other builds of the same Qt version."
} | sed 's/$/\r/' >"$folder/licenses/Qt.txt"
for dll in "${runtime_files[@]}"; do
    package="$(dpkg -S "$dll" | head -n 1 | cut -d: -f1)"
    case "$(basename "$dll")" in
        libwinpthread-1.dll) must='winpthreads' ;;
        *) must='GCC RUNTIME LIBRARY EXCEPTION' ;;
    esac
    notice "/usr/share/doc/$package/copyright" "$package.copyright.txt" "$must"
done
ls "$folder/licenses"/*.copyright.txt >/dev/null

find "$folder" -name '*.exe' -o -name '*.dll' | while read -r binary; do
    x86_64-w64-mingw32-strip --strip-unneeded "$binary"
done

# Every DLL imported from the folder must be there; the rest are Windows' own.
status=0
while read -r binary; do
    while read -r import; do
        case "$import" in
            Qt6*.dll|lib*.dll)
                if [ ! -f "$folder/$import" ]; then
                    echo "$(basename "$binary") imports $import, which the folder lacks" >&2
                    status=1
                fi ;;
        esac
    done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(find "$folder" -name '*.exe' -o -name '*.dll')
[ $status -eq 0 ] || exit 1

(cd "$dist" && zip -q -r -X "$name.zip" "$name")
echo "== $dist/$name.zip: $(stat -c %s "$dist/$name.zip") bytes zipped, $(du -sb "$folder" | cut -f1) bytes unpacked"
