#!/usr/bin/env bash
# The window layer depends one way: app/ (start-up) on mainwindow/ on editors/ on
# session/qt/ and platform/. Fails, naming the lines, when editors/ includes anything of
# mainwindow/ or app/, when mainwindow/ includes anything of app/, or when a file of
# editors/ names the main window.
#   scripts/check-layers.sh [SOURCE_FOLDER]
set -uo pipefail

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root" || exit 2

status=0
# Folder, and the folders its files may not include.
check() {
    local folder="$1" pattern="$2" found
    found="$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)/" "$folder" \
                 --include='*.h' --include='*.cpp' || true)"
    if [ -n "$found" ]; then
        echo "$folder/ includes what lies above it:" >&2
        echo "$found" >&2
        status=1
    fi
}
check editors 'mainwindow|app'
check mainwindow 'app'

named="$(grep -rnw frmMain editors --include='*.h' --include='*.cpp' || true)"
if [ -n "$named" ]; then
    echo "editors/ names the main window:" >&2
    echo "$named" >&2
    status=1
fi

[ "$status" -eq 0 ] && echo "the window layer depends one way"
exit "$status"
