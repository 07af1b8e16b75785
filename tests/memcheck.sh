#!/bin/sh
# Runs the cases on PROGRAM under valgrind's memcheck, with valgrind's own
# messages apart from the program's standard error: valgrind may warn of
# what it cannot read, such as another compiler's debug information, and
# that is no output of the program's. LOG keeps them, for every case of the
# last run. Where valgrind finds a memory error, it ends that run of the
# program with the status 99, which fails its case, and shows its messages
# on standard error.
#
#   memcheck.sh valgrind=VALGRIND log=LOG program=PROGRAM
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
if [ "${1-}" = --run ]; then
	# memcheck.sh --run VALGRIND DIRECTORY PROGRAM: one run of the program,
	# which the cases make, with valgrind's messages kept in a file of its
	# own in DIRECTORY, as the cases run side by side. Its error reports
	# leave out the functions that the compiler inlined, whose reading is a
	# fifth of each run. No gdbserver: its pipes in /tmp outlive a run that
	# is killed.
	valgrind=$2 messages=$(mktemp "$3/messages.XXXXXX")
	shift 3
	status=0
	"$valgrind" -q --vgdb=no --log-fd=9 --error-exitcode=99 --leak-check=full \
		--errors-for-leak-kinds=all --read-inline-info=no "$@" 9>"$messages" || status=$?
	[ "$status" != 99 ] || cat "$messages" >&2
	exit "$status"
fi
. "$(dirname "$0")/lib/harness.sh"
mkdir "$tmp/messages"
check 'the cases pass under memcheck' sh "$tests/cases.sh" sh "$0" --run "$valgrind" "$tmp/messages" "$program"
cat "$tmp/messages"/* >"$log"
Exit
