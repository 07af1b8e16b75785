#!/bin/sh
# Checks the manual page in the source tree, as man renders it: without a
# warning from man or groff, with the program's output and its exit status,
# and with VERSION, the project's, at the start of its footer.
#
#   manual.sh man=MAN source=SOURCE-DIR version=VERSION
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"

LC_ALL=C.UTF-8 MANWIDTH=80 "$man" --warnings -l "$source/negative-count.1" >"$tmp/manual" 2>"$tmp/warnings" ||
	fail_ "man renders negative-count.1"
cat "$tmp/warnings"
check 'it renders without a warning' test ! -s "$tmp/warnings"
check 'it shows the output' grep -qx '  *Avem 3 numere negative' "$tmp/manual"
check 'it has a section on the exit status' grep -qx 'EXIT STATUS' "$tmp/manual"
check "its footer gives version $version" eval 'tail -n 1 "$tmp/manual" | grep -q "^negative-count $version  "'
Exit
