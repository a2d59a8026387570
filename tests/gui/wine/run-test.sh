#!/usr/bin/env bash
# Runs one window test built for Windows under Wine, as ctest's emulator for tests/gui:
#
#   run-test.sh TEST.exe [ARGS...]
#
# QtTest writes its report to the debugger output when there is no console, so the
# report goes to a file and is printed from there; the exit code is the test's. The test
# functions that skips.txt names for this test are left out, each reported with its
# reason, so a skip is never silent. Wine, its prefix and WINEPATH come from the caller
# (scripts/run-windows-tests.sh).
#
# Each test program gets a Wine desktop of its own, named after it. The tests run many at
# a time in one prefix, and on one desktop they would share its foreground window and its
# pointer: a window shown by one test takes the activation from another, whose open menus
# Qt then closes (as Windows does when the user switches programs) and whose keys go
# nowhere, and one test's pointer moves land in another's windows.
set -uo pipefail

exe=$1
shift
name="$(basename "$exe" .exe)"
skips="$(dirname "${BASH_SOURCE[0]}")/skips.txt"
wine=${QUORLANE_WINE:-wine}

"$wine" reg add "HKCU\\Software\\Wine\\AppDefaults\\$name.exe\\Explorer" /v Desktop /d "$name" /f \
    </dev/null >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$name" /d 1024x768 /f </dev/null >/dev/null 2>&1

functions=()
skipped=0
if grep -q "^$name[[:space:]]" "$skips" 2>/dev/null && [ $# -eq 0 ]; then
    while IFS= read -r function; do
        function="${function%$'\r'}"
        function="${function%()}"
        [ -n "$function" ] || continue
        reason="$(awk -v t="$name" -v f="$function" '$1 == t && $2 == f { $1 = ""; $2 = ""; sub(/^ +/, ""); print; exit }' "$skips")"
        if [ -n "$reason" ]; then
            echo "SKIPPED under Wine: $name::$function: $reason"
            skipped=$((skipped + 1))
        else
            functions+=("$function")
        fi
    done < <("$wine" "$exe" -functions </dev/null 2>/dev/null)
    if [ ${#functions[@]} -eq 0 ]; then
        echo "every function of $name is skipped under Wine"
        exit 0
    fi
fi

report="$(mktemp "${TMPDIR:-/tmp}/$name.XXXXXX.txt")"
"$wine" "$exe" "${functions[@]}" "$@" -o "$report,txt" </dev/null
status=$?
cat "$report"
rm -f "$report"
[ $skipped -eq 0 ] || echo "($skipped function(s) of $name skipped under Wine, listed above)"
exit $status
