#!/usr/bin/env bash
# Runs a Windows test program under Wine as the unprivileged user "nobody", in a Wine
# prefix of its own. Wine keeps the read-only attribute in the Unix write permissions,
# which root ignores; only an unprivileged user sees read-only files behave as on
# Windows. Run by anyone else, the regular run already does, and this one is skipped.
#
#   run-unprivileged.sh PROGRAM [ARGUMENTS...]
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../support/need-root-and-nobody.sh"
need_root_and_nobody "the regular run already sees read-only files as Windows does"

program=$1
shift
work=$(mktemp -d /tmp/quorlane-unprivileged.XXXXXX)
cp "$program" "$work/"
chown -R nobody "$work"
chmod 700 "$work"

as_nobody() {
    runuser -u nobody -- env HOME="$work" WINEPREFIX="$work/prefix" WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
}
cleanup() {
    as_nobody wineserver -k >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# As in the main run: a lasting server and a finished prefix before the program starts.
as_nobody wineserver -p </dev/null >/dev/null 2>&1
as_nobody wineboot -i </dev/null >/dev/null 2>&1
as_nobody wine "$work/$(basename "$program")" "$@" </dev/null
