#!/bin/sh
# Checks that the project has one licence: the one that licensecheck finds
# in LICENSE is the one that it finds in the text of debian/copyright, and
# the one that each of its Files paragraphs names, as Debian's
# machine-readable format has it.
#
#   licence.sh licensecheck=LICENSECHECK source=SOURCE-DIR
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"
export LC_ALL=C.UTF-8

# licence FILE: the licence that licensecheck finds in FILE, by Debian's name.
licence() {
	"$licensecheck" --check=. --machine --shortname-scheme=debian,spdx -- "$1" | cut -f 2
}
licence=$(licence "$source/LICENSE")
check "licensecheck finds a licence in LICENSE: $licence" test "$licence" != UNKNOWN
check "debian/copyright gives the text of $licence" test "$(licence "$source/debian/copyright")" = "$licence"
named=$(awk '/^Files:/ { files = 1 } /^$/ { files = 0 } files && /^License:/ { print $2 }' \
	"$source/debian/copyright" | sort -u)
check "each Files paragraph of debian/copyright names $licence (found: $(printf '%s\n' "$named" | paste -sd ' ' -))" test "$named" = "$licence"
Exit
