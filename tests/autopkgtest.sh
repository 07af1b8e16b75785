#!/bin/sh
# Runs the package's own tests, debian/tests, with autopkgtest's null runner,
# which installs the package on this machine, against the packages that
# CHANGES lists; then purges the package again, whatever the result, and
# checks that the machine is left as it was: the same packages, the same
# apt sources and preferences, and nothing half done for dpkg.
#
# One run at a time changes the machine: a run waits for another to end.
# Stopped by SIGINT (Ctrl-C), SIGTERM or SIGHUP, it stops autopkgtest, puts
# the machine back as it was, and reports itself failed. What an earlier run
# that could not do so left behind (SIGKILL, a power cut) fails the test,
# which says what it is and how to remove it.
#
# Without the packages made, run by anyone but root, or with negative-count
# installed already, it is skipped, or fails where CI is set. Given --why-not,
# it only says what keeps it from running here, if anything does.
#
#   autopkgtest.sh CHANGES | --why-not
set -eu
changes=$1
export LC_ALL=C TZ=UTC0
tests=$(dirname "$0")
. "$tests/check.sh"
. "$tests/machine-lock.sh"

if [ "$(id -u)" != 0 ]; then
	reason='only root can install the package'
fi
if [ "$changes" = --why-not ]; then
	echo "${reason-}"
	exit 0
fi
[ -f "$changes" ] || reason="no $changes"
[ -z "${reason-}" ] || exec sh "$tests/not-run.sh" "$reason"

# die_of SIGNAL: ends this script as SIGNAL would have, so that whatever
# started it knows that it was stopped.
die_of() {
	rm -rf ${tmp:+"$tmp"}
	trap - EXIT "${1#SIG}"
	kill "-${1#SIG}" $$
}
for signal in INT TERM HUP; do
	trap "echo 'FAIL: stopped by SIG$signal before autopkgtest started, which changed nothing'; die_of SIG$signal" \
		"$signal"
done

lock_machine "the package test of $changes"

# What autopkgtest adds to apt's configuration and to the machine's packages:
# the tests need nothing but the package, so autopkgtest-satdep, which
# stands for what they need, brings in nothing else.
apt_files='/etc/apt/sources.list.d/autopkgtest.list /etc/apt/preferences.d/90autopkgtest'
packages='autopkgtest-satdep negative-count'

status_of() { dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || echo not-installed; }

# What an earlier run left, this one would take for the machine as it was.
left=
for file in $apt_files; do
	[ ! -e "$file" ] || left="$left  $file
"
done
[ "$(status_of autopkgtest-satdep)" = not-installed ] ||
	left="$left  autopkgtest-satdep, $(status_of autopkgtest-satdep)
"
[ -z "$(dpkg --audit)" ] || left="$left  packages half installed or removed, which dpkg --audit lists
"
if [ -n "$left" ]; then
	[ "$(status_of negative-count)" = not-installed ] ||
		left="$left  negative-count, $(status_of negative-count)
"
	printf '%s\n%s%s\n  %s\n' 'FAIL: this machine holds what an earlier package test could not clean up:' "$left" \
		'Remove it as root with:' "dpkg --purge $packages; dpkg --configure -a; rm -f $apt_files; apt-get update"
	exit 1
fi
[ "$(status_of negative-count)" = not-installed ] ||
	exec sh "$tests/not-run.sh" 'negative-count is installed already; dpkg --purge negative-count removes it'

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
installed() {
	dpkg-query -W -f='${db:Status-Status} ${binary:Package} ${Version}\n' | grep -v '^not-installed '
}
apt_configuration() {
	find /etc/apt/sources.list /etc/apt/sources.list.d /etc/apt/preferences /etc/apt/preferences.d \
		-type f -exec cksum {} + 2>/dev/null | sort
}
installed >"$tmp/packages-before"
apt_configuration >"$tmp/apt-before"

# autopkgtest, and what puts the machine back after it, run in sessions of
# their own, so that Ctrl-C reaches them only through stop: autopkgtest is
# stopped, and the machine is put back once nothing that it started runs.
# autopkgtest holds the machine too, so that no other run starts while it
# runs, should this script be killed.
stopped=
stop() {
	stopped=$1
	[ -z "${runner-}" ] || kill -TERM "-$runner" 2>/dev/null || :
}
for signal in INT TERM HUP; do
	trap "stop SIG$signal" "$signal"
done

# apt, which the null runner has install the package, reads it as the user
# _apt: whatever the caller's umask, what the runner writes must be readable.
# The runner's own messages break on a TMPDIR whose path has a space ("got
# `ok /tmp/My Projects/autopkgtest.…' (2 result parameters)"): it works in
# /tmp, as where no TMPDIR is set.
umask 022
env -u TMPDIR setsid autopkgtest "$changes" -- null >"$tmp/log" 2>&1 &
runner=$!
[ -z "$stopped" ] || stop "$stopped"
# Ctrl-C ends ctest, and with it the pipe that this script writes to: from
# here on a write there fails, rather than ending the script before the
# machine is put back.
trap '' PIPE
status=0
wait "$runner" || status=$?
# A signal ends the wait early: the runner may still be ending, and so may
# what it started, dpkg among it, which apt runs in a session of its own.
[ -z "$stopped" ] || wait "$runner" || :
dpkg_busy() {
	for lock in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock; do
		inode=$(stat -c %i "$lock" 2>/dev/null) && grep -q ":$inode " /proc/locks && return
	done
	return 1
}
while kill -0 "-$runner" 2>/dev/null || dpkg_busy; do
	sleep 0.1
done

# What the runner did not get to undo is undone here; the lists that apt
# read from its archive go with it.
put_back() {
	setsid -w dpkg --purge $packages
	setsid -w dpkg --configure -a
	setsid -w rm -f $apt_files /var/lib/apt/lists/_tmp_autopkgtest.*
}
put_back >>"$tmp/log" 2>&1 || :

if [ -n "$stopped" ]; then
	echo "FAIL: stopped by $stopped; autopkgtest had printed:"
	cat "$tmp/log"
	failed=1
elif [ "$status" != 0 ] || ! grep -Eq '^command1 +PASS$' "$tmp/log"; then
	echo "FAIL: autopkgtest passes"
	cat "$tmp/log"
	failed=1
else
	echo 'ok: autopkgtest passes'
fi
installed >"$tmp/packages-after"
apt_configuration >"$tmp/apt-after"
check 'the machine is left with the packages it had' diff "$tmp/packages-before" "$tmp/packages-after"
check "apt's sources and preferences are left as they were" diff "$tmp/apt-before" "$tmp/apt-after"
check 'dpkg is left with nothing half done' test -z "$(dpkg --audit)"
[ -z "$stopped" ] || die_of "$stopped"
exit "$failed"
