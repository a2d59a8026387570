#!/usr/bin/env bash
# Builds the editor and writes a sample archive of both editions to build/sample/.
#   scripts/run-editor.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
sample="$build/sample"

"$root/scripts/install-packages.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build "$build"

# A sample that is already there is kept, so that what was saved into it last time is
# still there; remove build/sample/ for a fresh one.
for edition in jp tc; do
    case "$edition" in
        jp) data="$sample/LINKDATA.BIN"; index="$sample/LINKDATA.IDX" ;;
        tc) data="$sample/LINKDATA_T.BIN"; index="$sample/LINKDATA_T.IDX" ;;
    esac
    if [ ! -f "$data" ] || [ ! -f "$index" ]; then
        "$build/tools/make-sample-archive" "$sample" --edition "$edition"
    fi
done

echo "Sample archive (both editions): $sample"
echo "The editor's main window is not built yet; open that folder with it once it is."
