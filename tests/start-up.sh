#!/bin/sh
# Counts, with callgrind, the instructions of a run of PROGRAM and of one of
# /bin/true, which does nothing, and checks that the program takes at most
# PERCENT percent of as many: its own work is nothing
# beside the start-up of the loader and the C library, so that a library
# loaded without need, or work done before or after main, shows. A static
# program, with no loader to run, is held to a far smaller PERCENT. Both run
# with no environment, which would change what the loader does, and is not
# the program's, and without valgrind's gdbserver, whose pipes in /tmp
# outlive a run that is killed.
#
#   start-up.sh valgrind=VALGRIND percent=PERCENT program=PROGRAM
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"

# instructions PROGRAM: prints the instructions that callgrind counts in a
# run of PROGRAM; fails, showing what valgrind said, where it counts none.
instructions() {
	if env -i "$valgrind" --tool=callgrind --vgdb=no --callgrind-out-file=/dev/null "$1" \
		</dev/null >/dev/null 2>"$tmp/callgrind" &&
		sed -n 's/^==[0-9]*== Collected : \([0-9][0-9]*\)$/\1/p' "$tmp/callgrind" | grep .; then
		return
	fi
	sed 's/^/  /' "$tmp/callgrind" >&2
	return 1
}
case $percent in
'' | *[!0-9]*) framework_failure_ 'start-up.sh: the percent must be a whole number' ;;
esac
if baseline=$(instructions /bin/true) && cost=$(instructions "$program"); then
	check "start-up: $cost instructions, /bin/true $baseline; at most $percent percent of it" \
		test "$((cost * 100))" -le "$((baseline * percent))"
else
	fail_ 'start-up: callgrind counts the instructions of /bin/true and of the program'
fi
Exit
