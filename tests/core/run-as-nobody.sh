#!/usr/bin/env bash
# Runs the core's tests of files that another user owns (ForeignFileTest) as the
# unprivileged user "nobody", on files that root owns and lets others write. Root may
# write any file, so only such a run shows what a save does to a file the user may
# write but not change the permissions of. Run by anyone but root, it is skipped.
#
#   run-as-nobody.sh CORE_TESTS MAKE_SAMPLE_ARCHIVE
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../support/need-root-and-nobody.sh"
need_root_and_nobody "no files of another owner can be made here, the run is skipped"

tests=$1
make_sample=$2
work=$(mktemp -d /tmp/quorlane-foreign.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$tests" "$work/"

# The archive: root's, writable by others but not by its owner's bits. Its folder is
# nobody's, as a game folder is its player's.
"$make_sample" "$work/archive" --officers 50 >/dev/null || exit 1
chmod 0446 "$work/archive/LINKDATA.BIN"
chmod 0444 "$work/archive/LINKDATA.IDX"
chown nobody "$work/archive"
# A file writable through nobody's group, and one nobody may not write at all.
printf 'group' >"$work/group-writable.bin"
chgrp "$(id -gn nobody)" "$work/group-writable.bin"
chmod 0464 "$work/group-writable.bin"
printf 'nobody' >"$work/not-writable.bin"
chmod 0444 "$work/not-writable.bin"

runuser -u nobody -- env QUORLANE_FOREIGN_FILES="$work" "$work/$(basename "$tests")" \
    --gtest_filter='ForeignFileTest.*' </dev/null
