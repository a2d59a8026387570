#!/usr/bin/env bash
# The Linux package as a player gets it:
#
#   run-deb-test.sh DEB SAMPLE_TOOL
#
# Unpacks DEB into a temporary folder (dpkg-deb -x, nothing installed) and, from there:
# quorlane-skills --help shows its usage; every library the two programs need is found;
# the editor, with a sample archive (SAMPLE_TOOL: tools/make-sample-archive) beside it,
# starts on a virtual X display (Xvfb; the offscreen platform has no way to close a
# window from outside), offers to open the archive (answered with Return), shows its main
# window, writes nothing, and ends with status 0 when its main window is closed as a
# window manager closes it (tests/package/close-window.py). Then lintian reports no error
# on DEB.
set -euo pipefail

deb="$(realpath "$1")"
sample_tool="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/quorlane-deb-test.XXXXXX")"
xvfb_pid=
editor_pid=
cleanup() {
    [ -z "$editor_pid" ] || kill "$editor_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; [ -f "$work/editor.log" ] && sed 's/^/  editor: /' "$work/editor.log" >&2; exit 1; }

dpkg-deb -x "$deb" "$work/root"
bin="$work/root/usr/bin"
for file in quorlane-skill-editor quorlane-skills; do
    [ -x "$bin/$file" ] || fail "the package has no /usr/bin/$file"
    if ldd "$bin/$file" | grep -q 'not found'; then fail "$file needs a library that is not found: $(ldd "$bin/$file" | grep 'not found')"; fi
done
for file in usr/share/applications/quorlane-skill-editor.desktop \
            usr/share/icons/hicolor/48x48/apps/quorlane-skill-editor.png \
            usr/share/doc/quorlane-skill-editor/README.md usr/share/doc/quorlane-skill-editor/copyright; do
    [ -f "$work/root/$file" ] || fail "the package has no /$file"
done
"$bin/quorlane-skills" --help >"$work/help.txt" || fail "quorlane-skills --help failed"
head -n 1 "$work/help.txt" | grep -q '^用法：quorlane-skills' || fail "quorlane-skills --help shows no usage"
echo "quorlane-skills --help: $(head -n 1 "$work/help.txt")"

# --- the editor beside a sample archive, on a virtual display ----------------------------
"$sample_tool" "$bin" --edition jp >/dev/null
cp "$bin/LINKDATA.BIN" "$work/original.BIN"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
exec 3>&-
export DISPLAY=":$(head -n 1 "$work/display")"
# Its settings (the folders last opened, which the accepted offer adds to) and its data
# folder are the run's own, never the user's.
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    QT_QPA_PLATFORM=xcb "$bin/quorlane-skill-editor" >"$work/editor.log" 2>&1 &
editor_pid=$!
find_window() {
    for _ in $(seq 100); do
        id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$editor_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
box="$(find_window '打开文件')" || fail "the editor showed no offer to open the archive"
# Without a window manager the keys go to the window under the pointer.
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + 5))
sleep 0.3
xdotool key Return
for _ in $(seq 50); do [ -z "$(xdotool search --onlyvisible --name '^打开文件$' 2>/dev/null || true)" ] && break; sleep 0.1; done
main="$(find_window 'Quorlane技能盘修改器 2.0.0')" || fail "no main window"
echo "the editor from the package offered the sample archive and showed its main window"
python3 "$here/close-window.py" "$main" || fail "the close could not be asked"
for _ in $(seq 50); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$editor_pid" 2>/dev/null; then fail "the editor did not end when its window was closed"; fi
wait "$editor_pid" || fail "the editor ended with status $?"
editor_pid=
cmp -s "$bin/LINKDATA.BIN" "$work/original.BIN" || fail "the editor wrote to the archive without a save"
echo "the editor ended when its main window was closed"

lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt" >&2; fail "lintian reports errors"; }
echo "lintian: no errors ($(grep -c '^W:' "$work/lintian.txt" || true) warnings)"
