#!/bin/sh
# Checks that the project has one licence: the one that licensecheck finds
# in LICENSE is the one that it finds in the text of debian/copyright, and
# the one that each of its Files paragraphs names, as Debian's
# machine-readable format has it.
#
#   licence.sh LICENSECHECK SOURCE-DIR
set -eu
. "$(dirname "$0")/supervised.sh"
licensecheck=$1 source_dir=$2
. "$(dirname "$0")/check.sh"
export LC_ALL=C.UTF-8

# licence FILE: the licence that licensecheck finds in FILE, by Debian's name.
licence() {
	"$licensecheck" --check=. --machine --shortname-scheme=debian,spdx -- "$1" | cut -f 2
}
licence=$(licence "$source_dir/LICENSE")
check "licensecheck finds a licence in LICENSE: $licence" test "$licence" != UNKNOWN
check "debian/copyright gives the text of $licence" test "$(licence "$source_dir/debian/copyright")" = "$licence"
named=$(awk '/^Files:/ { files = 1 } /^$/ { files = 0 } files && /^License:/ { print $2 }' \
	"$source_dir/debian/copyright" | sort -u)
check "each Files paragraph of debian/copyright names $licence (found: $(printf '%s\n' "$named" | paste -sd ' ' -))" test "$named" = "$licence"
exit "$failed"
