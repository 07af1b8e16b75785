#!/bin/sh
# Runs COMMAND under valgrind's memcheck, with valgrind's own messages apart
# from the program's standard error, in LOG: valgrind may warn of what it
# cannot read, such as another compiler's debug information, and that is no
# output of the program's. Where valgrind finds a memory error, it exits with
# 99, and its messages are shown on standard error.
#
#   memcheck.sh VALGRIND LOG COMMAND...
set -eu
valgrind=$1 log=$2
shift 2
status=0
"$valgrind" -q --log-fd=9 --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=all \
	"$@" 9>"$log" || status=$?
if [ "$status" = 99 ]; then
	cat "$log" >&2
fi
exit "$status"
