#!/usr/bin/env bash
# The zipped editor under Wine as a player meets it: real mouse and keys through the X
# server, in a fresh prefix without Tahoma:
#
#   run-exe-input-test.sh ZIP PROBE_EXE SAMPLE_TOOL_EXE [SHOTS_DIR]
#
# ZIP, PROBE_EXE and SAMPLE_TOOL_EXE as for run-exe-test.sh. The zip's own
# quorlane-skills.exe, run from the program's folder, tells where officer 0's slots are
# drawn. xdotool moves the
# pointer and clicks at window coordinates that the window lister gives. Checked:
# - the slot editor opens twice from the list (Escape keeps it open; 取消 and 编辑数据
#   close it), and the main window's Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z take the applied
#   slot back and forth, as its saves show in the data file;
# - the node editor opens from a board cell and closes four times, by 取消, 编辑数据, the
#   close box and 编辑数据 again, each time from another cell, and opens on that cell
#   (its title: the slot drawn there, or the move into an empty cell); Escape keeps it
#   open; the last opening moves slot 0 into an empty cell in move mode;
# - the board's 保存Linkdata writes exactly the moved node's X and Y (the data file
#   compared with a copy); the board's Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z take the move
#   back and forth, as its saves show; Return presses the focused button; Escape keeps
#   the board open; its 取消 closes it after all that.
# SHOTS_DIR (outside the work tree) gets a picture of the screen when the run fails.
set -euo pipefail

zip=$(realpath "$1")
probe=$(realpath "$2")
sample_tool=$(realpath "$3")
shots_on_failure="${4:+$(realpath -m "$4")}"
with_tahoma=no

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/exe/exe-test-lib.sh
. "$here/exe-test-lib.sh"
exe_test_start
echo "a fresh prefix without Tahoma: $(ls "$WINEPREFIX/drive_c/windows/Fonts" | grep -ci tahoma || true) Tahoma files"

# The data file is as $1 with the bytes at the given offsets set ("OFFSET=VALUE" ...).
expect_data() {
    local reference="$1"
    shift
    python3 - "$reference" "$program/LINKDATA.BIN" "$@" <<'PY' || return 1
import sys
reference, actual, *changes = sys.argv[1:]
expected = bytearray(open(reference, 'rb').read())
for change in changes:
    offset, value = (int(x) for x in change.split('='))
    expected[offset] = value
got = open(actual, 'rb').read()
if len(got) != len(expected):
    sys.exit(f"the data file is {len(got)} bytes, not {len(expected)}")
wrong = [i for i in range(len(got)) if got[i] != expected[i]]
if wrong:
    sys.exit("bytes differ from what was expected at " + ", ".join(
        f"{i} ({got[i]}, not {expected[i]})" for i in wrong[:8]))
PY
    cmp -s "$program/LINKDATA.IDX" "$work/original.IDX" || { echo "the index file changed"; return 1; }
}
# Presses OK on the message box titled $1 after checking that it says $2.
confirm_box() {
    local line texts
    line="$(wait_window '#32770')" || fail "no message box \"$2\""
    texts="$(box_texts "$(echo "$line" | awk -F'|' '{print $4}')")"
    echo "$texts" | grep -qx "$2" || fail "the message box says $(echo "$texts" | paste -sd '|'), not $2"
    click_button "$1" '确定' || click_button "$1" 'OK' || fail "no OK on the box \"$1\""
    wait_gone "$1" || fail "the box \"$1\" stayed open"
}
key() { xdotool key --clearmodifiers "$1"; sleep 0.5; }

# --- where officer 0's slots are drawn, and where its board lies in the data file ---------
[ -f "$program/quorlane-skills.exe" ] || fail "the zip holds no quorlane-skills.exe"
(cd "$program" && wine quorlane-skills.exe --help </dev/null 2>/dev/null | tr -d '\r' | head -n 1 | grep -q '^用法：quorlane-skills') \
    || fail "quorlane-skills.exe --help, run from the program's folder, shows no usage"
(cd "$program" && wine quorlane-skills.exe dump . --boards --officers 0 -o "$(winepath -w "$work/board.json")" \
    </dev/null >/dev/null 2>&1) || fail "quorlane-skills could not dump the sample"
read -r board_offset drawn_a slot_a drawn_b slot_b empty_a empty_b move_x move_y < <(
    python3 - "$work/board.json" "$work/original.BIN" <<'PY'
import json, sys
board = json.load(open(sys.argv[1]))["officers"][0]["board"]
data = open(sys.argv[2], 'rb').read()
table = bytes(b for node in board for b in node)
offset = data.find(table)
assert offset >= 0 and data.find(table, offset + 1) < 0, "officer 0's board is not found once"
drawn = {}
for slot, node in enumerate(board):
    x, y = node[6], node[7]
    if x < 20 and y < 8:
        drawn[x + 20 * y] = slot          # a later slot is drawn over an earlier one
cells = sorted(drawn)
# Two drawn cells of the middle rows and two empty ones, all different.
a, b = cells[len(cells) // 3], cells[2 * len(cells) // 3]
empty = [n for n in range(20, 140) if n not in drawn]
e1, e2 = empty[0], empty[-1]
print(offset, a, drawn[a], b, drawn[b], e1, e2, e2 % 20, e2 // 20)
PY
) || fail "no plan for the board"
echo "officer 0's board at byte $board_offset; drawn cells $drawn_a (slot $slot_a), $drawn_b (slot $slot_b); empty cells $empty_a, $empty_b"

# --- start, and the slot editor twice ------------------------------------------------------
cd "$program"
wine quorlane-skill-editor.exe </dev/null >"$work/editor.log" 2>&1 &
editor=$!
box="$(wait_window '#32770')" || fail "no start-up message box"
click_button "$(echo "$box" | awk -F'|' '{print $4}')" '是' || fail "no button 是 to press"
main_title='Quorlane技能盘修改器 2.0.0'
wait_window "$main_title" >/dev/null || fail "no main window"
sleep 1
main="$(window_line "$main_title")"

slot_title='编辑技能 - 夏侯惇'
open_slot_editor() {
    click_client "$main" 30 74 2
    slot_editor="$(wait_window "$slot_title")" || fail "the double click on the first row opened no slot editor ($1)"
    sleep 0.5
}
open_slot_editor "first time"
click_client "$slot_editor" 184 26
key ctrl+a
xdotool type --delay 80 65
sleep 0.5
click_client "$slot_editor" 600 492   # 编辑数据
wait_gone "$slot_title" || fail "the slot editor stayed open after 编辑数据"
open_slot_editor "second time"
key Escape
[ -n "$(window_line "$slot_title")" ] || fail "Escape closed the slot editor"
click_client "$slot_editor" 512 492   # 取消
wait_gone "$slot_title" || fail "the slot editor's 取消 did not close it"
echo "the slot editor opened twice; Escape kept it open, 编辑数据 and 取消 closed it"

save_main() {
    click_client "$main" 384 20
    confirm_box '保存' '保存技能盘完毕！'
}
save_main
differences="$(cmp -l "$work/original.BIN" "$program/LINKDATA.BIN" || true)"
[ "$(echo "$differences" | sed '/^$/d' | wc -l)" = 1 ] || fail "the slot save changed $(echo "$differences" | sed '/^$/d' | wc -l) bytes, not one"
read -r position _ new <<<"$differences"
[ "$new" = 101 ] || fail "the slot byte became octal $new, not 65"
slot_byte=$((position - 1))
key ctrl+z
save_main
expect_data "$work/original.BIN" || fail "Ctrl+Z in the main window did not take the slot back"
key ctrl+y
save_main
expect_data "$work/original.BIN" "$slot_byte=65" || fail "Ctrl+Y in the main window did not set the slot again"
key ctrl+z
key ctrl+shift+z
save_main
expect_data "$work/original.BIN" "$slot_byte=65" || fail "Ctrl+Shift+Z in the main window did not set the slot again"
echo "the main window: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z took slot 0 (byte $slot_byte) back and forth"
cp "$program/LINKDATA.BIN" "$work/skills-saved.BIN"

# --- the board and the node editor ------------------------------------------------------------
board_title='编辑武将技能盘UI - 夏侯惇'
click_client "$main" 568 20
board="$(wait_window "$board_title")" || fail "no board window"
sleep 1
board="$(window_line "$board_title")"
cell_x() { echo $((16 + 48 * ($1 % 20) + 24)); }
cell_y() { echo $((40 + 48 * ($1 / 20) + 24)); }
# Clicks cell $1 and waits for the node editor titled $2; $3 says which time it is.
open_node_editor() {
    click_client "$board" "$(cell_x "$1")" "$(cell_y "$1")"
    node="$(wait_window "$2")" || fail "the click on cell $1 opened no node editor \"$2\" ($3)"
    sleep 0.5
    [ "$(foreground)" = "$2" ] || fail "the node editor is not the foreground window ($3)"
}
open_node_editor "$drawn_a" "编辑技能 - $slot_a" "first opening"
key Escape
[ -n "$(window_line "编辑技能 - $slot_a")" ] || fail "Escape closed the node editor"
click_client "$node" 136 428          # 取消
wait_gone "编辑技能 - $slot_a" || fail "the node editor's 取消 did not close it"
open_node_editor "$drawn_b" "编辑技能 - $slot_b" "after 取消"
click_client "$node" 224 428          # 编辑数据, nothing changed
wait_gone "编辑技能 - $slot_b" || fail "the node editor's 编辑数据 did not close it"
open_node_editor "$empty_a" '移动其它技能到这里' "after 编辑数据"
click_close_box "$node"
wait_gone '移动其它技能到这里' || fail "the node editor's close box did not close it"
open_node_editor "$empty_b" '移动其它技能到这里' "after the close box"
click_client "$node" 224 428          # 编辑数据: slot 0 into the empty cell
wait_gone '移动其它技能到这里' || fail "the node editor's 编辑数据 did not close it in move mode"
echo "the node editor opened four times from cells $drawn_a, $drawn_b, $empty_a, $empty_b, closed by 取消, 编辑数据, the close box, 编辑数据"

save_board() {
    click_client "$board" 544 460
    confirm_box '保存' '保存技能盘界面完毕！'
}
moved=("$((board_offset + 6))=$move_x" "$((board_offset + 7))=$move_y")
save_board
expect_data "$work/skills-saved.BIN" "${moved[@]}" || fail "the board's save after the move"
echo "the board's save wrote slot 0's X $move_x and Y $move_y (bytes $((board_offset + 6)), $((board_offset + 7))) and nothing else"
key ctrl+z
save_board
expect_data "$work/skills-saved.BIN" || fail "Ctrl+Z on the board did not take the move back"
key ctrl+y
save_board
expect_data "$work/skills-saved.BIN" "${moved[@]}" || fail "Ctrl+Y on the board did not move the slot again"
key ctrl+z
key ctrl+shift+z
save_board
expect_data "$work/skills-saved.BIN" "${moved[@]}" || fail "Ctrl+Shift+Z on the board did not move the slot again"
echo "the board: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z took the move back and forth"
# 保存Linkdata has the focus from its click: Return presses it.
key Return
confirm_box '保存' '保存技能盘界面完毕！'
key Escape
[ -n "$(window_line "$board_title")" ] || fail "Escape closed the board window"
click_client "$board" 448 460         # 取消
wait_gone "$board_title" || fail "the board's 取消 did not close it"
echo "the board: Return pressed the focused 保存Linkdata, Escape kept it open, 取消 closed it"

xdotool key --clearmodifiers alt+F4
for _ in $(seq 50); do kill -0 "$editor" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$editor" 2>/dev/null; then fail "the editor did not end when its window closed"; fi
echo "the real-input run passed"
