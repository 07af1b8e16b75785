#!/bin/sh
# Runs the package's own tests, debian/tests, with autopkgtest's null runner,
# which installs the package on this machine, against the packages that
# CHANGES lists; then purges the package again, whatever the result, and
# checks that the machine is left with the packages it had. Without the
# packages made, run by anyone but root, or with negative-count installed
# already, it is skipped, or fails where CI is set.
#
#   autopkgtest.sh CHANGES
set -eu
changes=$1
export LC_ALL=C TZ=UTC0
. "$(dirname "$0")/check.sh"

cannot_run() {
	echo "$1: autopkgtest not run"
	[ -n "${CI-}" ] && exit 1
	exit 77
}
[ -f "$changes" ] || cannot_run "no $changes"
[ "$(id -u)" = 0 ] || cannot_run 'only root can install the package'
if dpkg-query -W -f='${db:Status-Status}\n' negative-count 2>/dev/null | grep -qvx not-installed; then
	cannot_run 'negative-count is installed already'
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
installed() {
	dpkg-query -W -f='${db:Status-Status} ${binary:Package} ${Version}\n' | grep -v '^not-installed '
}
installed >"$tmp/before"

passes() {
	status=0
	autopkgtest "$changes" -- null >"$tmp/log" 2>&1 || status=$?
	dpkg --purge negative-count >>"$tmp/log" 2>&1
	if [ "$status" != 0 ] || ! grep -Eq '^command1 +PASS$' "$tmp/log"; then
		cat "$tmp/log"
		return 1
	fi
}
check 'autopkgtest passes' passes
installed >"$tmp/after"
check 'the machine is left with the packages it had' diff "$tmp/before" "$tmp/after"
exit "$failed"
