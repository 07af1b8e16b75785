# shellcheck shell=sh
# Sourced by setup.sh, which changes this machine's packages, apt's
# configuration and root's subordinate ids, as root: two runs at once take
# turns, as they would break each other's work.
#
# lock_machine WHAT: unless this script holds the machine already, waits
# until no other run does, saying for what it waits; then holds it, doing
# WHAT, until the script ends. The lock is a file that only root may open,
# in a directory that only root may write, so that no other user can hold
# it. It is on descriptor 8: a command that may outlive the script, such as
# a service that a package starts, is given 8>&-.
machine_lock=/run/negative-count-setup.lock
lock_machine() {
	[ -z "${machine_locked-}" ] || return 0
	umask_was=$(umask)
	umask 077
	exec 8>>"$machine_lock"
	umask "$umask_was"
	chmod 600 "$machine_lock"
	lock 8 "waiting for $(cat "$machine_lock") to end: one run at a time changes this machine"
	printf '%s (process %s)\n' "$1" "$$" >"$machine_lock"
	machine_locked=yes
}
