#!/usr/bin/env bash
# The editor for Windows as a player gets it, run black-box under Wine on Xvfb:
#
#   run-exe-test.sh ZIP PROBE_EXE SAMPLE_TOOL_EXE
#
# Unpacks ZIP into a fresh folder with a fresh Wine prefix (Wine's virtual desktop, in
# which clicks on a newly shown window are not lost), writes a generated sample archive
# beside the executable (SAMPLE_TOOL_EXE: tools/make-sample-archive built for Windows)
# and starts it. Then, through real mouse clicks and keys (xdotool) and the window lister
# PROBE_EXE (tests/exe/WindowProbe.cpp): the start-up offer is a Win32 message box with
# Chinese buttons and is answered Yes; the officer list is filled (a double click on its
# first row opens the slot editor, titled with the officer); slot 0 gets skill 65 and is
# applied; the board window opens, a click on its first cell opens the node editor as the
# foreground window, its cancel closes it, and the board window closes; the save says "保存技能盘完毕！"; the data
# file then differs from the original in exactly one byte, now 65, with both files' sizes
# and the index file unchanged. The data file starts read-only: the save resets its
# attributes first (Wine keeps the read-only attribute in the Unix write bits). Then the
# program starts once more beside a data file cut short: the open is refused with a
# Chinese message naming the file, and nothing is written. Exits non-zero with the reason
# when anything differs.
# QUORLANE_EXE_TEST_SHOTS=DIR keeps a picture of the screen at each step in DIR (never
# in the work tree); QUORLANE_KEEP_EXE_TEST=1 keeps the work folder.
set -euo pipefail

zip=$(realpath "$1")
probe=$(realpath "$2")
sample_tool=$(realpath "$3")

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/exe/exe-test-lib.sh
. "$here/exe-test-lib.sh"
exe_test_start
chmod a-w "$program/LINKDATA.BIN"   # read-only, as Windows sees it

# --- the run ---------------------------------------------------------------------------
cd "$program"
wine quorlane-skill-editor.exe </dev/null >"$work/editor.log" 2>&1 &
editor=$!

# The start-up offer: a real message box (#32770) with the Chinese buttons.
box="$(wait_window '#32770')" || fail "no start-up message box"
title="$(echo "$box" | awk -F'|' '{print $4}')"
texts="$(box_texts "$title")"
echo "start-up box \"$title\": $(echo "$texts" | paste -sd '|')"
echo "$texts" | grep -q '^是' || fail "the start-up box has no button 是"
echo "$texts" | grep -q '^否' || fail "the start-up box has no button 否"
echo "$texts" | grep -q 'LINKDATA.BIN' || fail "the start-up box does not name LINKDATA.BIN"
shot 1-start-up-box
click_button "$title" '是' || fail "no button 是 to press"
wait_gone "$title" || fail "the start-up box stayed open"

main="$(wait_window 'Quorlane技能盘修改器 2.0.0')" || fail "no main window"
sleep 1
main="$(window_line 'Quorlane技能盘修改器 2.0.0')"
shot 2-list
# The list's first row: the list starts 40 pixels down, below its header.
click_client "$main" 30 74 2
editor_line="$(wait_window '#32770' 2>/dev/null || true)"
[ -z "$editor_line" ] || fail "a message box instead of the slot editor: $(box_texts "$(echo "$editor_line" | awk -F'|' '{print $4}')" | paste -sd '|')"
slot_editor=
for _ in $(seq 50); do
    slot_editor="$(windows | awk -F'|' -v m="Quorlane技能盘修改器 2.0.0" '$1 == "window" && $4 != m && $4 != "" && $3 ~ /^Qt/ { print; exit }')"
    [ -n "$slot_editor" ] && break
    sleep 0.2
done
[ -n "$slot_editor" ] || fail "the double click on the first row opened no slot editor (is the list empty?)"
slot_title="$(echo "$slot_editor" | awk -F'|' '{print $4}')"
echo "slot editor: \"$slot_title\""
# Slot 0's box (2520, 240 twips: 168, 16 pixels): the whole text replaced by 65.
click_client "$slot_editor" 184 26
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 80 65
sleep 0.5
shot 3-slot-editor
# The apply button (8400, 7200 twips).
click_client "$slot_editor" 600 492
wait_gone "$slot_title" || fail "the slot editor stayed open after applying"

# The board window of the selected officer.
click_client "$main" 568 20
board="$(wait_window "编辑武将技能盘UI - ${slot_title##* - }" 2>/dev/null || true)"
if [ -z "$board" ]; then
    board="$(windows | awk -F'|' '$1 == "window" && index($4, "编辑武将技能盘UI") == 1 { print; exit }')"
fi
[ -n "$board" ] || fail "no board window"
board_title="$(echo "$board" | awk -F'|' '{print $4}')"
echo "board window: \"$board_title\""
sleep 0.5
shot 4-board
# Cell 0 (240, 600 twips; 735 square): the node editor, in whichever mode the cell asks.
click_client "$board" 40 64
node=
for _ in $(seq 50); do
    node="$(windows | awk -F'|' '$1 == "window" && (index($4, "编辑技能 - ") == 1 || $4 == "移动其它技能到这里") { print; exit }')"
    [ -n "$node" ] && break
    sleep 0.2
done
[ -n "$node" ] || fail "a click on the board's first cell opened no node editor"
node_title="$(echo "$node" | awk -F'|' '{print $4}')"
sleep 0.5
foreground="$(windows | awk -F'|' '$1 == "foreground" { print $2 }')"
echo "node editor: \"$node_title\", the foreground window: \"$foreground\""
[ "$foreground" = "$node_title" ] || fail "the node editor is not the foreground window"
shot 4b-node-editor
# Its cancel button (1440, 6240 twips).
click_client "$node" 136 428
wait_gone "$node_title" || fail "the node editor's cancel did not close it"
xdotool key --clearmodifiers alt+F4
wait_gone "$board_title" || fail "the board window did not close"

# Save: the confirmation box, then the bytes.
click_client "$main" 384 20
saved="$(wait_window '#32770')" || fail "no message after the save"
saved_title="$(echo "$saved" | awk -F'|' '{print $4}')"
saved_texts="$(box_texts "$saved_title")"
echo "save box \"$saved_title\": $(echo "$saved_texts" | paste -sd '|')"
shot 5-saved
echo "$saved_texts" | grep -qx '保存技能盘完毕！' || fail "the save did not confirm: $saved_texts"
click_button "$saved_title" '确定' || click_button "$saved_title" 'OK' || fail "no OK button on the save box"
wait_gone "$saved_title" || fail "the save box stayed open"

[ "$(stat -c %s "$program/LINKDATA.BIN")" = "$(stat -c %s "$work/original.BIN")" ] || fail "the data file changed size"
cmp -s "$program/LINKDATA.IDX" "$work/original.IDX" || fail "the index file changed"
differences="$(cmp -l "$work/original.BIN" "$program/LINKDATA.BIN" || true)"
[ "$(echo "$differences" | sed '/^$/d' | wc -l)" = 1 ] \
    || fail "expected exactly one changed byte, got: $(echo "$differences" | head -n 5)"
read -r position old new <<<"$differences"
[ "$new" = 101 ] || fail "byte $position became octal $new, not 65"
echo "saved: byte $((position - 1)) of LINKDATA.BIN went from $((8#$old)) to 65; nothing else changed"
[ $(( 8#$(stat -c %a "$program/LINKDATA.BIN") & 8#200 )) -ne 0 ] \
    || fail "the read-only data file was saved without its attributes reset"
echo "the read-only data file had its attributes reset before the save"

xdotool key --clearmodifiers alt+F4
for _ in $(seq 50); do kill -0 "$editor" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$editor" 2>/dev/null; then fail "the editor did not end when its window closed"; fi
echo "the editor ran from the zip, opened, edited and saved the sample archive"

# --- a data file cut short ---------------------------------------------------------------
head -c 4096 "$work/original.BIN" >"$program/LINKDATA.BIN"
cp "$program/LINKDATA.BIN" "$work/short.BIN"
wine quorlane-skill-editor.exe </dev/null >>"$work/editor.log" 2>&1 &
editor=$!
box="$(wait_window '#32770')" || fail "no start-up message box beside the short data file"
click_button "$(echo "$box" | awk -F'|' '{print $4}')" '是' || fail "no button 是 to press"
sleep 1
refused=
for _ in $(seq 50); do
    refused="$(windows | awk -F'|' '$1 == "window" && $3 == "#32770" && $4 != "打开文件" { print; exit }')"
    [ -n "$refused" ] && break
    sleep 0.2
done
[ -n "$refused" ] || fail "the short data file was opened without a message"
refused_title="$(echo "$refused" | awk -F'|' '{print $4}')"
refused_text="$(box_texts "$refused_title" | grep -v '^确定$' | sed '/^$/d' | paste -sd ' ')"
echo "the short data file is refused: \"$refused_title\": $refused_text"
echo "$refused_text" | grep -q 'LINKDATA.BIN' || fail "the refusal does not name the file"
echo "$refused_text" | LC_ALL=C.UTF-8 grep -qP '[\x{4e00}-\x{9fff}]' || fail "the refusal is not in Chinese"
click_button "$refused_title" '确定' || fail "no OK button on the refusal"
wait_gone "$refused_title" || fail "the refusal stayed open"
main="$(wait_window 'Quorlane技能盘修改器 2.0.0')" || fail "no main window after the refusal"
xdotool key --clearmodifiers alt+F4
for _ in $(seq 50); do kill -0 "$editor" 2>/dev/null || break; sleep 0.2; done
cmp -s "$program/LINKDATA.BIN" "$work/short.BIN" || fail "the short data file was written"
cmp -s "$program/LINKDATA.IDX" "$work/original.IDX" || fail "the index file changed"
echo "nothing was written to the short archive"
