#!/bin/sh
# Runs the package's own tests, debian/tests, with autopkgtest's null runner,
# which installs the package on this machine, against the packages that
# CHANGES lists; then purges the package again, whatever the result, and
# checks that the machine is left with the packages it had. Without the
# packages made, run by anyone but root, or with negative-count installed
# already, it is skipped, or fails where CI is set. Given --why-not, it only
# says what keeps it from running on this machine, if anything does.
#
#   autopkgtest.sh CHANGES | --why-not
set -eu
changes=$1
export LC_ALL=C TZ=UTC0
tests=$(dirname "$0")
. "$tests/check.sh"

why_not() {
	if [ "$(id -u)" != 0 ]; then
		echo 'only root can install the package'
	elif dpkg-query -W -f='${db:Status-Status}\n' negative-count 2>/dev/null | grep -qvx not-installed; then
		echo 'negative-count is installed already'
	fi
}
if [ "$changes" = --why-not ]; then
	why_not
	exit 0
fi
[ -f "$changes" ] || exec sh "$tests/not-run.sh" "no $changes"
reason=$(why_not)
[ -z "$reason" ] || exec sh "$tests/not-run.sh" "$reason"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
installed() {
	dpkg-query -W -f='${db:Status-Status} ${binary:Package} ${Version}\n' | grep -v '^not-installed '
}
installed >"$tmp/before"

# apt, which the null runner has install the package, reads it as the user
# _apt: whatever the caller's umask, what the runner writes must be readable.
# The runner's own messages break on a TMPDIR whose path has a space ("got
# `ok /tmp/My Projects/autopkgtest.…' (2 result parameters)"): it works in
# /tmp, as where no TMPDIR is set.
umask 022
passes() {
	status=0
	env -u TMPDIR autopkgtest "$changes" -- null >"$tmp/log" 2>&1 || status=$?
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
