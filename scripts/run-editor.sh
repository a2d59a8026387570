#!/usr/bin/env bash
# Builds the editor, writes a sample archive of both editions beside it and starts it
# there, so that it offers to open what it finds.
#   scripts/run-editor.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

"$root/scripts/install-packages.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build" --target quorlane-skill-editor make-sample-archive

# The editor looks for the archive in its own folder only.
editor="$build/app/quorlane-skill-editor"
program_folder="$(dirname "$editor")"

# A sample that is already there is kept, so that what was saved into it last time is
# still there; delete the LINKDATA files beside the editor for a fresh one.
for edition in jp tc; do
    case "$edition" in
        jp) data="$program_folder/LINKDATA.BIN"; index="$program_folder/LINKDATA.IDX" ;;
        tc) data="$program_folder/LINKDATA_T.BIN"; index="$program_folder/LINKDATA_T.IDX" ;;
    esac
    if [ ! -f "$data" ] || [ ! -f "$index" ]; then
        "$build/tools/make-sample-archive" "$program_folder" --edition "$edition"
    fi
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show the editor on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "On a desktop, start it with: $editor" >&2
    echo "Without one it runs invisibly under Xvfb: xvfb-run -a $editor" >&2
    exit 1
fi

echo "Starting the editor beside the sample archive in $program_folder"
cd "$program_folder"
exec "$editor"
