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
	# memcheck.sh --run VALGRIND LOG PROGRAM: one run of the program, which
	# the cases make. Its error reports leave out the functions that the
	# compiler inlined, whose reading is a fifth of each run. No gdbserver:
	# its pipes in /tmp outlive a run that is killed.
	valgrind=$2 log=$3
	shift 3
	logged=$(wc -c <"$log")
	status=0
	"$valgrind" -q --vgdb=no --log-fd=9 --error-exitcode=99 --leak-check=full \
		--errors-for-leak-kinds=all --read-inline-info=no "$@" 9>>"$log" || status=$?
	if [ "$status" = 99 ]; then
		tail -c "+$((logged + 1))" "$log" >&2
	fi
	exit "$status"
fi
usage='memcheck.sh valgrind=VALGRIND log=LOG program=PROGRAM'
. "$(dirname "$0")/lib/harness.sh"
: >"$log"
check 'the cases pass under memcheck' sh "$tests/cases.sh" sh "$0" --run "$valgrind" "$log" "$program"
Exit
