# What the black-box runs of the zipped editor under Wine share (sourced by
# run-exe-test.sh and run-exe-input-test.sh): a display, a fresh prefix, the program
# folder with a sample archive, and reading and driving the screen.
#
# The caller sets zip, probe and sample_tool (absolute paths), and optionally
# with_tahoma=no for a prefix without Tahoma, and shots_on_failure=DIR for a picture of
# the screen when the run fails. It calls exe_test_start, then uses the helpers; the
# work folder is $work, the program's folder $program.

work="$(mktemp -d "${TMPDIR:-/tmp}/quorlane-exe-test.XXXXXX")"
xvfb_pid=
cleanup() {
    WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    if [ "${QUORLANE_KEEP_EXE_TEST:-0}" = 1 ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'echo "FAILED: line $LINENO: $BASH_COMMAND" >&2' ERR
fail() {
    echo "FAILED: $*" >&2
    if [ -n "${shots_on_failure:-}" ]; then
        mkdir -p "$shots_on_failure"
        xwd -root -silent >"$work/failure.xwd" 2>/dev/null \
            && python3 "$(dirname "${BASH_SOURCE[0]}")/xwd-to-png.py" "$work/failure.xwd" "$shots_on_failure/failure.png" \
            && echo "-- the screen: $shots_on_failure/failure.png" >&2
    fi
    echo "-- windows on the desktop:" >&2
    windows >&2 || true
    exit 1
}

exe_test_start() {
    # --- a display, a fresh prefix, the program folder ---------------------------------
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    exec 3>&-
    export DISPLAY=":$(head -n 1 "$work/display")"
    export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # Chinese is the system's language, as on a player's machine: Wine's own controls (the
    # message box's buttons) follow it.
    { export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8; } 2>/dev/null  # no such locale here is needed
    unset WINEPATH
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot -i </dev/null >/dev/null 2>&1
    if [ "${with_tahoma:-yes}" = yes ]; then
        # Tahoma, as every Windows has it (Debian's Wine keeps its own copy from programs).
        mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
        cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f </dev/null >/dev/null 2>&1
    wine reg add 'HKCU\Control Panel\International' /v Locale /d 00000804 /f </dev/null >/dev/null 2>&1
    wineserver -k || true
    wineserver -w || true
    wineserver -p </dev/null >/dev/null 2>&1
    wine reg query 'HKCU\Software\Wine\Explorer' </dev/null >/dev/null 2>&1

    mkdir -p "$work/game"
    (cd "$work/game" && unzip -q "$zip")
    program="$(dirname "$(find "$work/game" -name quorlane-skill-editor.exe | head -n 1)")"
    wine "$sample_tool" "$(winepath -w "$program")" --edition jp </dev/null >/dev/null 2>&1 \
        || fail "the sample archive could not be written"
    [ -f "$program/LINKDATA.BIN" ] && [ -f "$program/LINKDATA.IDX" ] || fail "no sample archive beside the program"
    cp "$program/LINKDATA.BIN" "$work/original.BIN"
    cp "$program/LINKDATA.IDX" "$work/original.IDX"
}

# --- reading and driving the screen ----------------------------------------------------
windows() { wine "$probe" </dev/null 2>/dev/null | tr -d '\r'; }
# The first window line whose title (field 4) is exactly $1, or whose class is $1.
window_line() { windows | awk -F'|' -v t="$1" '$1 == "window" && ($4 == t || $3 == t) { print; exit }'; }
wait_window() {
    local line
    for _ in $(seq 150); do
        line="$(window_line "$1")"
        [ -n "$line" ] && { echo "$line"; return 0; }
        sleep 0.2
    done
    return 1
}
wait_gone() {
    for _ in $(seq 150); do
        [ -z "$(window_line "$1")" ] && return 0
        sleep 0.2
    done
    return 1
}
# The Wine desktop's place on the X screen: Windows' screen coordinates start there.
desktop_origin() {
    local id
    id="$(xdotool search --name 'Wine' 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then
        xdotool getwindowgeometry --shell "$id" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x+0, y+0}'
    else
        echo "0 0"
    fi
}
click_at() {  # screen x, y (Windows' coordinates); $3: click count
    read -r dx dy < <(desktop_origin)
    xdotool mousemove $(($1 + dx)) $(($2 + dy))
    sleep 0.3
    xdotool click --repeat "${3:-1}" --delay 120 1
}
# A point of a window's client area, given in pixels from its top left corner.
click_client() {  # window line, x, y, [count]
    local origin
    origin="$(echo "$1" | awk -F'|' '{print $5}')"
    click_at $(( ${origin%%,*} + $2 )) $(( $(echo "$origin" | cut -d, -f2) + $3 )) "${4:-1}"
}
# The window's close box in its caption.
click_close_box() {  # window line
    local point
    point="$(echo "$1" | awk -F'|' '{print $7}')"
    click_at "${point%%,*}" "${point##*,}"
}
# The centre of a message box's button whose text begins with $2.
click_button() {
    local rect
    rect="$(windows | awk -F'|' -v b="$2" -v t="$1" '
        $1 == "window" { inbox = ($4 == t) }
        inbox && $1 == "  child" && $2 == "Button" && index($3, b) == 1 { print $4; exit }')"
    [ -n "$rect" ] || return 1
    IFS=, read -r x y w h <<<"$rect"
    click_at $((x + w / 2)) $((y + h / 2))
}
shot() {  # a picture of the screen, when asked for
    [ -n "${QUORLANE_EXE_TEST_SHOTS:-}" ] || return 0
    mkdir -p "$QUORLANE_EXE_TEST_SHOTS"
    import -window root "$QUORLANE_EXE_TEST_SHOTS/$1.png" 2>/dev/null || true
}
box_texts() {  # every child text of the message box titled $1
    windows | awk -F'|' -v t="$1" '$1 == "window" { inbox = ($4 == t) } inbox && $1 == "  child" { print $3 }'
}
foreground() { windows | awk -F'|' '$1 == "foreground" { print $2 }'; }
