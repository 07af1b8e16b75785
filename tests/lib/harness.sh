# shellcheck shell=sh disable=SC2034,SC2154 # sourced: its variables are used by what sources it
# The harness, which every test script sources first, after `set -eu`:
#
#   . "$(dirname "$0")/lib/harness.sh"
#
# It gives the script:
# - usage, its usage line, which its header gives, as a comment line that
#   starts with its name, indented by three blanks, and goes on in the
#   comment lines below it indented further:
#
#     #   NAME.sh name=VALUE [other=VALUE] [OPERAND...]
#
# - its parameters, each a variable set from a name=VALUE argument, given in
#   any order before the operands, which are left in "$@"; one that usage
#   puts in brackets may be left out, and is then empty. (shellcheck cannot
#   see them set, and each script says so.)
# - tests and lib, the directories of the test scripts and of this file;
# - the environment that the tests decide (see below);
# - tmp, a directory of its own, removed when it ends, however it ends,
#   after the script's own cleanup_, where it defines one;
# - check, pass_, fail_, fatal_, not_run_, skip_, framework_failure_,
#   logged and Exit, below.
#
# A test script started by hand, or by ctest, runs under a supervisor (see
# below); one started by another test script runs in its caller's.

tests=$(dirname "$0")
lib=$tests/lib

# pass_ WHAT, fail_ WHAT: report a check as passed or failed. A failure
# fails the test, at its end. (dash's echo would take the backslashes in
# WHAT, such as a case's, for escapes.)
failed=0 not_run=
pass_() { printf 'ok: %s\n' "$1"; }
fail_() {
	printf 'FAIL: %s\n' "$1"
	failed=1
}
# fatal_ WHAT: reports WHAT as failed, and ends the test: what follows needs
# what failed.
fatal_() {
	fail_ "$1"
	Exit
}
# check WHAT COMMAND...: runs COMMAND, and reports WHAT as passed where it
# succeeds; as not run where it exits with 77, as a test script that cannot
# run here does; else as failed.
check() {
	_what=$1
	shift
	_status=0
	"$@" || _status=$?
	case $_status in
	0) pass_ "$_what" ;;
	77) not_run_ "$_what" 'it says why above' ;;
	*) fail_ "$_what" ;;
	esac
}
# not_run_ WHAT REASON: reports a check that cannot run here; where no check
# fails, the test is then not run.
not_run_() {
	printf 'not run: %s: %s\n' "$1" "$2"
	not_run="${not_run:+$not_run; }$1: $2"
}
# skip_ REASON: ends the test as not run here, for REASON: ctest reports it
# as skipped, by the exit status 77, but where CI is set, where it fails.
skip_() {
	printf 'not run: %s\n' "$1"
	[ -z "${CI-}" ] || exit 1
	exit 77
}
# framework_failure_ WHAT: ends the test where the tests themselves are at
# fault, not what they test: a script called amiss, a fixture that cannot
# be made.
framework_failure_() {
	printf 'ERROR: %s: a fault of the tests, not of what they test\n' "$1"
	exit 99
}
# logged LOG COMMAND...: runs COMMAND with its output added to LOG; where it
# fails, shows LOG, and fails.
logged() {
	_log=$1
	shift
	"$@" >>"$_log" 2>&1 || {
		_status=$?
		cat "$_log"
		return "$_status"
	}
}
# Exit: ends the test: failed where a check failed; else not run where a
# check was not run; else passed. The checks decide: it takes no status.
# shellcheck disable=SC2120 # it refuses any argument
Exit() {
	[ $# -eq 0 ] || framework_failure_ 'Exit takes no argument: the checks decide how the test ends'
	[ "$failed" = 0 ] || exit 1
	[ -z "$not_run" ] || skip_ "$not_run"
	exit 0
}
# ran_every_case LOG: LOG holds the cases' own summary, of a run in which
# some passed and every row ran, at the start of a line or after ctest's
# number of the test.
ran_every_case() { grep -Eq '(^| )[1-9][0-9]* passed, 0 failed, 0 not run$' "$1"; }

# The environment. The tools run with what the caller exports, as the
# caller's own builds do, and these settings of the tests' own:
# - the C locale and UTC, in which the tools' messages and times, which
#   checks read, are the same for everyone; a check that needs UTF-8, as
#   man does for a path beyond ASCII, says so;
# - no build type, configuration types or toolchain file that the caller
#   exports for CMake, which CMake takes as defaults: each build that a test
#   configures says what it is, and configurations.none is of no build type;
# - the directories where Debian installs the tools of root, such as chroot,
#   after the caller's PATH, which leaves them out where it is a user's.
# What runs the program under test: on this machine, cases.sh decides, row
# by row. A program of another architecture, under qemu (lib/qemu.sh), and
# wine's (lib/wine.sh), are given no library that the caller preloads
# (LD_PRELOAD, as eatmydata and faketime set it) or a loader path, as
# foreign runs them: their loader cannot load this machine's libraries, and
# says so on standard error. Nor is a program whose system calls are
# judged, which must be its own. The testbeds get nothing of the caller's
# environment (see lib/testbed.sh).
export LC_ALL=C TZ=UTC0
unset CMAKE_BUILD_TYPE CMAKE_CONFIGURATION_TYPES CMAKE_TOOLCHAIN_FILE
export PATH="${PATH:+$PATH:}/usr/sbin:/sbin"
foreign='env -u LD_PRELOAD -u LD_LIBRARY_PATH'
# quote WORD: WORD quoted for the shell.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }

# remove_tree DIRECTORY: removes DIRECTORY, read-only copies of the sources
# in it too.
remove_tree() {
	chmod -R u+w "$1" 2>/dev/null || :
	rm -rf "$1"
}

# lock FD WAITING: takes the lock on what descriptor FD is open on, saying
# WAITING where another run holds it, until that run lets it go.
lock() {
	flock -n "$1" && return
	printf '%s\n' "$2"
	flock "$1"
}

# fresh_directory PREFIX FD [REMOVE]: makes a directory PREFIX.XXXXXX, sets
# directory to it, and holds a lock on it on descriptor FD until the script
# and all that it started have ended. First, it removes with REMOVE, else
# remove_tree, each of this user's PREFIX.* that no run holds, which a run
# that could not remove its own left (SIGKILL, as ctest's time limit sends,
# or a power cut), saying so.
fresh_directory() {
	exec 3<"${1%/*}"
	flock 3
	for _left in "$1".??????; do
		if [ -d "$_left" ] && [ "$(stat -c %u "$_left")" = "$(id -u)" ] && flock -n "$_left" true; then
			printf 'removing %s, which a stopped test left\n' "$_left"
			"${3:-remove_tree}" "$_left"
		fi
	done
	directory=$(mktemp -d "$1.XXXXXX")
	eval "exec $2<\"\$directory\""
	flock "$2"
	exec 3<&-
}

# The supervisor. A shell runs a trap only once its foreground command has
# ended, so a stopped script would wait for a package build, a nested ctest
# or wine to end on their own. So the script runs again, in a session of its
# own, under this shell, which only waits: stopped by SIGHUP, SIGINT or
# SIGTERM, it sends SIGTERM to the script and all that the script started,
# waits for them to end, removes tmp and ends by the same signal. Where the
# script ends by itself and leaves anything that it started running, the
# supervisor says what, fails the test and ends it all the same. The
# scripts that the script starts run in its session, under none of their
# own.
if [ -z "${NEGATIVE_COUNT_SUPERVISED-}" ]; then
	fresh_directory "${TMPDIR:-/tmp}/negative-count-test" 9
	tmp=$directory
	export NEGATIVE_COUNT_SUPERVISED=yes
	child='' stopped=''
	# group_left GROUP: prints the name of each process of GROUP that runs,
	# and a blank after it; a zombie, which init has yet to reap, does not.
	# Where no process of GROUP is left, kill says so, and no process is read.
	group_left() {
		kill -0 "-$1" 2>/dev/null || return 0
		cat /proc/[0-9]*/stat 2>/dev/null | awk -v group="$1" '{
			name = $0
			sub(/^[^(]*[(]/, "", name)
			sub(/[)][^)]*$/, "", name)
			sub(/^.*[)] /, "")
			if ($3 == group && $1 != "Z") printf "%s ", name
		}'
	}
	stop() {
		stopped=$1
		[ -z "$child" ] || kill -TERM "-$child" 2>/dev/null || :
	}
	for signal in HUP INT TERM; do
		# shellcheck disable=SC2064 # the signal is the loop's
		trap "stop $signal" "$signal"
	done
	# Run by sh -x, the script is traced too.
	case $- in
	*x*) trace=-x ;;
	*) trace= ;;
	esac
	# A command run in the background reads /dev/null, unless told otherwise.
	exec 4<&0
	# shellcheck disable=SC2086 # trace is an option, or none
	setsid sh $trace "$0" --supervised "$tmp" "$@" <&4 4<&- &
	child=$!
	exec 4<&-
	# Where ctest is stopped too, saying so fails: that ends nothing here.
	trap '' PIPE
	[ -z "$stopped" ] || stop "$stopped"
	status=0
	wait "$child" || status=$?
	if [ -n "$stopped" ]; then
		# A trap cuts wait short: the script is waited for again.
		while kill -0 "$child" 2>/dev/null; do
			wait "$child" || :
		done
		left=$(group_left "$child")
	else
		# Nothing that the script started outlives it, such as a runner of
		# the program that a time limit ended without it: that fails it.
		left=$(group_left "$child")
		if [ -n "$left" ]; then
			echo "FAIL: it left running: ${left% }"
			[ "$status" != 0 ] && [ "$status" != 77 ] || status=1
			kill -TERM "-$child" 2>/dev/null || :
		fi
	fi
	# What it started is given ten seconds to end.
	waited=0
	while [ -n "$left" ]; do
		[ "$waited" -lt 100 ] || kill -KILL "-$child" 2>/dev/null || :
		sleep 0.1
		waited=$((waited + 1))
		left=$(group_left "$child")
	done
	remove_tree "$tmp"
	if [ -n "$stopped" ]; then
		echo "FAIL: stopped by SIG$stopped" || :
		trap - "$stopped"
		kill "-$stopped" $$
	fi
	exit "$status"
fi
# The script itself: in the supervisor's directory, or, started by another
# test script, in one of its own.
if [ "${1-}" = --supervised ]; then
	tmp=$2
	shift 2
else
	fresh_directory "${TMPDIR:-/tmp}/negative-count-test" 9
	tmp=$directory
fi
# cleanup_: the script's own cleanup, which it may define.
cleanup_() { :; }
trap 'cleanup_; remove_tree "$tmp"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 141' PIPE
trap 'exit 143' TERM

usage=$(awk -v name="${0##*/}" '
	index($0, "#   " name) == 1 { line = substr($0, 5); found = 1; next }
	found && /^#     +[^ ]/ { sub(/^# +/, ""); line = line " " $0; next }
	found { exit }
	END { print line }' "$0")
[ -n "$usage" ] || framework_failure_ "${0##*/} has no usage line in its header"

# The parameters: those that usage names as name=..., which may be left
# out where they are in brackets.
parameters='' optional=''
eval "$(printf '%s\n' "$usage" | awk '{
	for (i = 2; i <= NF; i++) {
		word = $i
		if (sub(/^\[/, "", word)) depth++
		if (match(word, /^[a-z][a-z0-9_]*=/))
			print (depth ? "optional" : "parameters") "=\"$" (depth ? "optional" : "parameters") " " \
				substr(word, 1, RLENGTH - 1) "\""
		if (word ~ /\]$/) depth--
	}
}')"
for _name in $parameters $optional; do
	unset "$_name"
done
while [ $# -gt 0 ]; do
	case $1 in
	[a-z]*=*) ;;
	*) break ;;
	esac
	_name=${1%%=*}
	case "$parameters $optional " in
	*" $_name "*) eval "$_name=\${1#*=}" ;;
	*) framework_failure_ "usage: $usage" ;;
	esac
	shift
done
for _name in $parameters; do
	eval "[ -n \"\${$_name+set}\" ]" || framework_failure_ "usage: $usage"
done
for _name in $optional; do
	eval "$_name=\${$_name-}"
done
