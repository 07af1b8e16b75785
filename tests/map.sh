#!/bin/sh
# Checks the map of the tests in HACKING, its table from the line that heads
# it, `| Test | Presets | Checks |`, to the next blank line, against MAP,
# which configuring writes from the list of the tests: each test, or family
# of tests, is a row of the table, under the name that MAP gives it, with
# the presets that run it, and no other is; and it names each file of
# tests/lib.
#
#   map.sh hacking=HACKING map=MAP
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"

awk -F ' [|] ' '/^[|] Test [|] Presets [|] Checks [|]$/ { table = 1; next }
	table && /^$/ { exit }
	table && $1 ~ /^[|] `/ { gsub(/^[|] `|`$/, "", $1); print $1 ": " $2 }' "$hacking" | sort >"$tmp/rows"
sort "$map" >"$tmp/tests"
check 'HACKING maps each test, with the presets that run it, and no other' diff "$tmp/tests" "$tmp/rows"
for file in "$lib"/*; do
	grep -qF "\`${file##*/}\`" "$hacking" || echo "  HACKING does not name ${file##*/}"
done >"$tmp/unnamed"
check 'it names each file of tests/lib' eval 'cat "$tmp/unnamed"; [ ! -s "$tmp/unnamed" ]'
Exit
