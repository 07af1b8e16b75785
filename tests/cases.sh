#!/bin/sh
# Runs negative-count through a table of cases and compares, byte for byte,
# its standard output, its standard error and its exit status.
#
#   cases.sh [on=wine prefix=PREFIX] [time_limit=SECONDS] [unbuffered=NAME=VALUE|none] [root=empty] COMMAND...
#
# COMMAND runs the program: its path, or a runner followed by the path.
# on=wine says the program is a Windows build under wine, COMMAND, in the
# wine prefix PREFIX, which gives the rows marked wine rather than those
# marked linux. There, standard error is a text stream, whose lines end in
# CR LF. time_limit gives each run of the
# program SECONDS rather than 30. unbuffered names the variable that makes
# the program's standard output unbuffered, for the row where printf itself
# must fail; where it is not given, stdbuf's own do; none says that nothing
# can, as for a static program, which loads no library, and that row is not
# run. root=empty runs COMMAND, a program alone, as the only file of a
# directory that is the root of all it sees, entered with
# `unshare --map-root-user chroot`: a program that needs any file fails.
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"

platform=linux line_end='\n' program=
case $on in
'') ;;
wine)
	[ -n "$prefix" ] || framework_failure_ "usage: $usage"
	. "$lib/wine.sh"
	platform=wine line_end='\r\n' program=$(wine_environment "$prefix")
	;;
*) framework_failure_ "usage: $usage" ;;
esac
case ${time_limit:=30} in
'' | *[!0-9]* | 0) framework_failure_ 'cases.sh: the time limit must be a whole number of seconds above 0' ;;
esac
[ $# -gt 0 ] || framework_failure_ "usage: $usage"
cannot_unbuffer=
case $unbuffered in
'') unbuffered='stdbuf -o0' ;;
none) cannot_unbuffer='nothing makes the standard output of this program unbuffered from outside it' ;;
*) unbuffered="env $(quote "$unbuffered")" ;;
esac
case $root in
'') ;;
empty)
	[ $# -eq 1 ] || framework_failure_ 'cases.sh: root=empty takes a program alone'
	mkdir "$tmp/root"
	cp "$1" "$tmp/root/negative-count"
	said=$(unshare --map-root-user chroot / true 2>&1) ||
		skip_ "no root of its own for the program here: unshare --map-root-user chroot / true: ${said:-it fails}"
	# Named by path, for the row that runs with no environment.
	set -- "$(command -v unshare)" --map-root-user "$(command -v chroot)" "$tmp/root" /negative-count
	;;
*) framework_failure_ "usage: $usage" ;;
esac

for word in "$@"; do
	program="$program $(quote "$word")"
done

message='Avem 3 numere negative'
input='one line of input
and another
'
printf '%s' "$input" >"$tmp/input"
# What wine's console writes around a program's output to a terminal: it
# hides the cursor, and shows it again.
hidden_cursor=$(printf '\033[?25l') shown_cursor=$(printf '\033[?25h')
cannot_run=

# run [ARG...]: the program, ended if it takes longer than $time_limit seconds.
# timeout stays in the script's process group, so that a stop reaches it.
run() { eval "timeout --foreground $time_limit $program \"\$@\""; }

# run_with_empty_environment [ARG...]: run, with no environment variables.
run_with_empty_environment() { eval "timeout --foreground $time_limit env -i $program \"\$@\""; }

# run_unbuffered: run, with standard output unbuffered, so that printf itself
# writes, and a failed write makes printf fail.
run_unbuffered() { eval "timeout --foreground $time_limit $unbuffered $program"; }

# run_on_terminal: run, with standard output on a terminal of its own, which
# script(1) makes; what the terminal shows is written to standard output.
run_on_terminal() {
	status=0
	SHELL=/bin/sh script -qec "timeout --foreground $time_limit $program 2>$(quote "$here/terminal-err")" \
		/dev/null || status=$?
	cat "$here/terminal-err" >&2
	return "$status"
}

# run_into_pipe: run, with standard output on a pipe; its status is run's.
run_into_pipe() {
	{
		status=0
		run || status=$?
		echo "$status" >"$here/piped-status"
	} | cat
	return "$(cat "$here/piped-status")"
}

# run_into_closed_pipe: run, with standard output on a pipe nobody reads.
run_into_closed_pipe() {
	# shellcheck disable=SC2094 # both ends of the fifo, one closed at once
	exec 3<>"$fifo" 4>"$fifo" 3<&-
	status=0
	run >&4 4>&- || status=$?
	exec 4>&-
	return "$status"
}

# show FILE: FILE's text, a line a row, with what is not plain ASCII text
# marked: a tab or CR as \t or \r, a backslash as \\, any other byte as
# its octal escape, and a last line with no newline, or no text at all, said.
show() {
	LC_ALL=C awk 'BEGIN { for (i = 1; i < 256; i++) code[sprintf("%c", i)] = i }
		{
			text = ""
			for (i = 1; i <= length($0); i++) {
				c = substr($0, i, 1)
				if (c == "\\") c = "\\\\"
				else if (c == "\t") c = "\\t"
				else if (c == "\r") c = "\\r"
				else if (code[c] < 32 || code[c] > 126) c = sprintf("\\%03o", code[c])
				text = text c
			}
			print "    | " text
		}' "$1"
	if [ ! -s "$1" ]; then
		echo '    (nothing)'
	elif [ -n "$(tail -c 1 "$1")" ]; then
		echo '    (no newline at the end)'
	fi
}

# Where no terminal can be made, the row that needs one cannot run.
if ! said=$(SHELL=/bin/sh script -qec true /dev/null 2>&1 </dev/null); then
	cannot_run="script(1) can make no terminal here: ${said:-it exits with a failure}"
fi

# The runners that a row's command may use, above.
runners='run run_with_empty_environment run_unbuffered run_on_terminal run_into_pipe run_into_closed_pipe'

# row ON STATUS STDOUT ERROR COMMAND: runs COMMAND, shell code in which
# `run` is the program, with standard input from /dev/null and standard
# output to a file unless COMMAND redirects them, and compares. ON is the
# platform that the row is for, linux, wine or all. ERROR is the reason the
# program must give in "negative-count: write error: ERROR", or empty for no
# standard error. A STATUS of - marks a row that ON cannot give. A row for
# another platform, or whose command runs no runner, or one that is not
# among them, is a fault of the table, on every platform.
#
# The rows run side by side, as many at a time as there are processors,
# each in a directory of its own, here, with a fifo of its own, fifo; they
# are compared, and reported, in the order of the table, once all have run.
# A row takes a token from the fifo tokens, on descriptor 5, to start, and
# gives it back when it ends.
mkfifo "$tmp/tokens"
exec 5<>"$tmp/tokens"
jobs=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 1)
while [ "$jobs" -gt 0 ]; do
	echo >&5
	jobs=$((jobs - 1))
done
rows=0
row() {
	case=$5
	case $1 in
	all | linux | wine) ;;
	*) framework_failure_ "a row for $1, which is no platform: $case" ;;
	esac
	ran=
	for word in $(printf '%s\n' "$case" | tr -cs 'a-z_' '\n' | grep '^run' || :); do
		case " $runners " in
		*" $word "*) ran=yes ;;
		*) framework_failure_ "a row that runs $word, which is no runner: $case" ;;
		esac
	done
	[ -n "$ran" ] || framework_failure_ "a row that runs no runner: $case"
	[ "$1" = all ] || [ "$1" = "$platform" ] || return 0
	rows=$((rows + 1))
	here=$tmp/$rows
	mkdir "$here"
	printf '%s' "$case" >"$here/case"
	if [ "$2" = - ]; then
		printf 'not run on %s: %s\n' "$platform" "$case" >"$here/not-run"
		return
	fi
	case $case in
	*run_on_terminal*) why_not=$cannot_run ;;
	*run_unbuffered*) why_not=$cannot_unbuffer ;;
	*) why_not= ;;
	esac
	if [ -n "$why_not" ]; then
		printf 'not run: %s: %s\n' "$case" "$why_not" >"$here/not-run"
		return
	fi
	echo "$2" >"$here/want-status"
	printf '%s' "$3" >"$here/want-out"
	if [ -n "$4" ]; then
		printf "negative-count: write error: %s$line_end" "$4" >"$here/want-err"
	else
		: >"$here/want-err"
	fi
	read -r _ <&5
	(
		fifo=$here/fifo
		mkfifo "$fifo"
		set +e
		eval "$case" <"/dev/null" >"$here/out" 2>"$here/err" 5>&-
		echo "$?" >"$here/status"
		echo >&5
	) &
}

# judge DIRECTORY: compares what the row run in DIRECTORY gave with what it
# must give, and reports it.
passed=0 failures=0 rows_not_run=0
judge() {
	case=$(cat "$1/case")
	if [ -f "$1/not-run" ]; then
		rows_not_run=$((rows_not_run + 1))
		cat "$1/not-run"
		return
	fi
	status=$(cat "$1/status") wanted=$(cat "$1/want-status")
	verdict=ok
	if [ "$status" != "$wanted" ]; then
		verdict=FAIL
		fail_ "$case: exit status $status, wanted $wanted"
	fi
	for stream in out err; do
		if ! cmp -s "$1/want-$stream" "$1/$stream"; then
			verdict=FAIL
			fail_ "$case: std$stream differs"
			echo '  got:'
			show "$1/$stream"
			echo '  wanted:'
			show "$1/want-$stream"
		fi
	done
	if [ "$verdict" = ok ]; then
		passed=$((passed + 1))
		pass_ "$case"
	else
		failures=$((failures + 1))
	fi
}

#   on     status  stdout                               write error                 command
row all    0       "$message"                           ''                          'run'
row all    0       "$message"                           ''                          'run_into_pipe'
row all    0       "$message$message"                   ''                          'run && run'
row all    0       "$message"                           ''                          'run one two three'
row all    0       "$message"                           ''                          "run ''"
row all    0       "$message"                           ''                          "run --help -h '/?' --version"
row all    0       "$message"                           ''                          "run \"\$(printf '\\377\\376')\""
row all    0       "$message"                           ''                          'run_with_empty_environment'
row all    0       "$message"                           ''                          'run <&-'
# A reader would block here for ever: the fifo is open for writing too.
row all    0       "$message"                           ''                          'run <>"$fifo"'
# Whatever the program read would be missing from what cat prints after it.
row all    0       "$message$input"                     ''                          '{ run && cat; } <"$tmp/input"'
# A terminal shows a newline as CR LF; wine's console hides the cursor while
# the program writes.
row linux  0       "$message"                           ''                          'run_on_terminal'
row wine   0       "$hidden_cursor$message$shown_cursor" ''                         'run_on_terminal'
row all    1       ''                                   'No space left on device'   'run >/dev/full'
# Here printf fails, where above it is fclose: wine offers no way to change
# msvcrt.dll's buffering from outside the program, nor does a static program
# take a library preloaded to do so.
row linux  1       ''                                   'No space left on device'   'run_unbuffered >/dev/full'
row wine   -       -                                    -                           'run_unbuffered >/dev/full'
# A library preloaded to open a file as the program starts (faketime's is)
# would be given descriptor 1, and the message: this case preloads none.
row linux  1       ''                                   'Bad file descriptor'       '(unset LD_PRELOAD; run >&-)'
# SIGPIPE ends the program, as it ends any tool, unless it is ignored.
row linux  141     ''                                   ''                          'run_into_closed_pipe'
row linux  1       ''                                   'Broken pipe'               "(trap '' PIPE; run_into_closed_pipe)"
# Under wine, a closed descriptor 1 reaches the program as a handle whose
# writes fail (ERROR_INVALID_HANDLE); Windows has no SIGPIPE, and a write to a
# pipe nobody reads fails (ERROR_NO_DATA). wine's msvcrt.dll tells the program
# nothing of either: printf and fclose report success, and the program exits
# with 0.
row wine   0       ''                                   ''                          '(unset LD_PRELOAD; run >&-)'
row wine   0       ''                                   ''                          'run_into_closed_pipe'
row wine   0       ''                                   ''                          "(trap '' PIPE; run_into_closed_pipe)"

wait
row=1
while [ "$row" -le "$rows" ]; do
	judge "$tmp/$row"
	row=$((row + 1))
done
echo "$passed passed, $failures failed, $rows_not_run not run"
[ -z "$cannot_run" ] || not_run_ 'a row of the cases' "$cannot_run"
Exit
