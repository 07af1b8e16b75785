#!/bin/sh
# Makes the tarballs of the testbeds that are missing (see lib/testbed.sh)
# before the tests that run in them start, as each of those would make its
# own: the base, which autopkgtest takes, and from it, at once, those in
# which the source package of SOURCE-DIR is built, cross-built for HOST and
# natively. Where they are all there, it only says so.
#
#   testbeds.sh source=SOURCE-DIR build=BUILD-DIR host=HOST
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"
. "$lib/testbed.sh"
. "$lib/source.sh"
reason=$(testbed_why_not)
[ -z "$reason" ] || skip_ "$reason"

start_work
make_source_package "$source" "$build"
set -- "$base" "$(tarball_for "$source_package" "$host")" "$(tarball_for "$source_package" '')"
# fetched_once LOG...: whether apt fetched no package twice, as its logs LOG
# say, in lines such as
#   Get:1 http://deb.debian.org/debian bookworm/main amd64 cmake amd64 3.25.1-1 [5,861 kB]
# It shows those that it fetched twice.
fetched_once() { ! cat "$@" | awk '/^Get:/ && NF == 9 { print $5, $6, $7 }' | sort | uniq -d | grep .; }
for tarball; do
	if [ ! -f "$tarball" ]; then
		make_tarballs "$source_package" "$host" ''
		check 'no package is fetched twice' fetched_once "$work"/*.log
		break
	fi
done
for tarball; do
	check "there is $tarball" test -f "$tarball"
done
Exit
