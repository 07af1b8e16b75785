#!/bin/sh
# Tests the harness, lib/harness.sh, from outside: runs small test scripts
# that source it, as ctest runs a test script, and compares their exit
# status and output with what they must give; and runs cases.sh on
# programs that each break it one way, which it must fail. It uses nothing
# of the harness, so that a fault there cannot pass it.
#
#   harness.sh
set -eu
tests=$(cd "$(dirname "$0")" && pwd)

# The tests that a test runs in a build tree of its own, as configurations.*
# and preset.* do, take the harness as tested by the run that they are part
# of; so do those that a build of the package runs, as the project's own
# runs test it.
if [ -n "${NEGATIVE_COUNT_SUPERVISED-}${NEGATIVE_COUNT_PACKAGE_BUILD-}" ]; then
	echo 'ok: the harness, tested by the project'"'"'s own run of the tests'
	exit 0
fi

# The work lies in a directory that the harness's own runs take for one of
# theirs, held as theirs are: the next run removes it, should a stop leave
# it. The test scripts below make theirs in it.
work=$(mktemp -d "${TMPDIR:-/tmp}/negative-count-test.XXXXXX")
exec 9<"$work"
flock 9
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir "$work/tmp"
ln -s "$tests/lib" "$work/lib"
failed=0

# verdict WHAT STATUS WANTED-STATUS OUTPUT WANTED-OUTPUT: says whether the
# run of WHAT gave the wanted status and output; where not, shows both.
verdict() {
	if [ "$2" = "$3" ] && [ "$4" = "$5" ]; then
		printf 'ok: %s\n' "$1"
	else
		printf 'FAIL: %s\n  status %s, wanted %s\n  output:\n%s\n  wanted:\n%s\n' "$1" "$2" "$3" \
			"$(printf '%s\n' "$4" | sed 's/^/    | /')" "$(printf '%s\n' "$5" | sed 's/^/    | /')"
		failed=1
	fi
}

# script BODY: a test script that takes the arguments of usage, or of
# case_usage where that is set, which its header gives, and runs BODY.
usage='case.sh name=VALUE [other=VALUE] [OPERAND...]'
script() {
	cat <<SCRIPT
#!/bin/sh
# A test script of the harness's test.
#
#   ${case_usage-$usage}
set -eu
. "\$(dirname "\$0")/lib/harness.sh"
$1
SCRIPT
}

# expect STATUS CI ARGUMENTS BODY [LINE...]: runs a test script that runs
# BODY, as ctest runs one, with ARGUMENTS, shell words, and CI set where CI
# is yes, else unset; it must end with STATUS, print the LINEs and nothing
# else, and leave nothing in its TMPDIR.
expect() {
	want_status=$1 ci=$2 arguments=$3 body=$4
	shift 4
	script "$body" >"$work/case.sh"
	status=0
	eval "env -u NEGATIVE_COUNT_SUPERVISED -u CI ${ci:+CI=$ci} TMPDIR=\"\$work/tmp\" sh \"\$work/case.sh\" $arguments" \
		>"$work/out" 2>&1 || status=$?
	left=$(ls -A "$work/tmp")
	[ -z "$left" ] || printf 'left in TMPDIR: %s\n' "$left" >>"$work/out"
	verdict "${ci:+CI=$ci }case.sh $arguments: $(printf '%s\n' "$body" | sed '2,$d; s/; do$/; …/')" \
		"$status" "$want_status" "$(cat "$work/out")" \
		"$([ $# -eq 0 ] || printf '%s\n' "$@")"
	rm -rf "$work/tmp"
	mkdir "$work/tmp"
}

error="ERROR: usage: $usage: a fault of the tests, not of what they test"
#      status CI   arguments              body                                        output
expect 0      ''   name=1                 'pass_ it; Exit'                            'ok: it'
expect 1      ''   name=1                 'fail_ it; pass_ other; Exit'               'FAIL: it' 'ok: other'
expect 1      yes  name=1                 'fail_ it; pass_ other; Exit'               'FAIL: it' 'ok: other'
expect 1      ''   name=1                 'fatal_ it; pass_ never'                    'FAIL: it'
expect 1      ''   name=1                 'false; pass_ never; Exit'
expect 0      ''   name=1                 'check it true; Exit'                       'ok: it'
expect 1      ''   name=1                 'check it false; Exit'                      'FAIL: it'
expect 77     ''   name=1                 'check it sh -c "exit 77"; Exit'            'not run: it: it says why above' 'not run: it: it says why above'
expect 1      yes  name=1                 'check it sh -c "exit 77"; Exit'            'not run: it: it says why above' 'not run: it: it says why above'
expect 77     ''   name=1                 'not_run_ it why; pass_ other; Exit'        'not run: it: why' 'ok: other' 'not run: it: why'
expect 1      yes  name=1                 'not_run_ it why; Exit'                     'not run: it: why' 'not run: it: why'
expect 1      ''   name=1                 'not_run_ it why; fail_ other; Exit'        'not run: it: why' 'FAIL: other'
expect 77     ''   name=1                 'skip_ why; pass_ never'                    'not run: why'
expect 1      yes  name=1                 'skip_ why; pass_ never'                    'not run: why'
expect 99     ''   name=1                 'framework_failure_ broken; pass_ never'    'ERROR: broken: a fault of the tests, not of what they test'
expect 99     ''   name=1                 'Exit 0'                                    'ERROR: Exit takes no argument: the checks decide how the test ends: a fault of the tests, not of what they test'
expect 99     ''   ''                     'pass_ never; Exit'                         "$error"
expect 99     ''   'name=1 nmae=2'        'pass_ never; Exit'                         "$error"
expect 0      ''   "other=c name='a b' d" 'pass_ "$name|$other|$#|$1"; Exit'          'ok: a b|c|1|d'
expect 0      ''   'name= d other=c'      'pass_ "[$name][$other]$#"; Exit'           'ok: [][]2'
expect 1      ''   name=1                 'logged "$tmp/log" sh -c "echo said; exit 3" || fail_ "status $?"; Exit' 'said' 'FAIL: status 3'
expect 0      ''   name=1                 'logged "$tmp/log" echo said; pass_ quiet; Exit' 'ok: quiet'
expect 0      ''   name=1                 'cleanup_() { pass_ cleaned; }; test -d "$tmp"; Exit' 'ok: cleaned'
expect 1      ''   name=1                 'sleep 60 & pass_ it; Exit'                 'ok: it' 'FAIL: it left running: sleep'

# The usage line may go on in the lines below it, indented further; a
# script whose header has none is at fault.
case_usage='case.sh name=VALUE
#       [other=VALUE]'
expect 0 '' 'name=a other=b' 'pass_ "$name$other"; Exit' 'ok: ab'
case_usage=''
expect 99 '' name=1 'pass_ never; Exit' 'ERROR: case.sh has no usage line in its header: a fault of the tests, not of what they test'
unset case_usage

# quote: each word, quoted, is the word again to the shell.
expect 0 '' name=1 'for word in "" "it'"'"'s" "\$x \\\\ \`y\`" "a  b" "ș"; do
	eval "[ $(quote "$word") = \"\$word\" ]" || fail_ "quote $word"
done
pass_ quoted; Exit' 'ok: quoted'

# ran_every_case: the summaries marked yes show a run of the cases in which
# every row ran, as the cases print it, or ctest after a test's number.
expect 0 '' name=1 'while read -r ran summary; do
	printf "%s\n" "$summary" >"$tmp/summary"
	if ran_every_case "$tmp/summary"; then judged=yes; else judged=no; fi
	[ "$judged" = "$ran" ] || fail_ "$summary"
done <<SUMMARIES
yes 17 passed, 0 failed, 0 not run
yes 1: 17 passed, 0 failed, 0 not run
no  16 passed, 0 failed, 1 not run
no  0 passed, 0 failed, 0 not run
no  17 passed, 1 failed, 0 not run
no  17 passed, 0 failed, 0 not run, and more
SUMMARIES
pass_ judged; Exit' 'ok: judged'

# A directory that a stopped run left, which no run holds, is removed.
mkdir "$work/tmp/negative-count-test.Stop42"
expect 0 '' name=1 'pass_ it; Exit' "removing $work/tmp/negative-count-test.Stop42, which a stopped test left" 'ok: it'

# Stopped, a test ends what it started and its temporary files, and fails,
# saying so, by the signal that stopped it. The script tells its
# supervisor's process. (Its standard error is left out, and the wait's:
# there, the shell that waits for the supervisor says that a signal ended
# it.)
script 'echo "$PPID" >"$work/supervisor"; sleep 60 & wait' >"$work/case.sh"
env -u NEGATIVE_COUNT_SUPERVISED work="$work" TMPDIR="$work/tmp" sh "$work/case.sh" name=1 >"$work/out" 2>/dev/null &
stopped=$!
waited=0
while [ ! -s "$work/supervisor" ] && [ "$waited" -lt 100 ]; do
	sleep 0.1
	waited=$((waited + 1))
done
kill -TERM "$(cat "$work/supervisor")"
status=0
wait "$stopped" 2>/dev/null || status=$?
left=$(ls -A "$work/tmp")
[ -z "$left" ] || printf 'left in TMPDIR: %s\n' "$left" >>"$work/out"
verdict 'a test stopped by SIGTERM' "$status" 143 "$(cat "$work/out")" 'FAIL: stopped by SIGTERM'

# Run by sh -x, the script's own commands are traced, not its supervisor's
# alone.
script 'pass_ it; Exit' >"$work/case.sh"
status=0
env -u NEGATIVE_COUNT_SUPERVISED TMPDIR="$work/tmp" sh -x "$work/case.sh" name=1 >"$work/out" 2>"$work/trace" ||
	status=$?
verdict 'sh -x case.sh name=1: pass_ it; Exit' "$status" 0 "$(cat "$work/out"; grep -x '+ pass_ it' "$work/trace")" \
	"$(printf 'ok: it\n+ pass_ it')"

# not-run.sh, which stands in for a test that configuring found cannot run.
for ci in '' yes; do
	status=0
	env -u CI ${ci:+CI=$ci} TMPDIR="$work/tmp" sh "$tests/not-run.sh" 'a reason' >"$work/out" 2>&1 || status=$?
	verdict "${ci:+CI=$ci }not-run.sh 'a reason'" "$status" "$([ -n "$ci" ] && echo 1 || echo 77)" \
		"$(cat "$work/out")" 'not run: a reason'
done

# cases.sh, on programs that each break it one way: it must fail on each,
# saying where on the plainest run.
fake() {
	printf '#!/bin/sh\n%s\n' "$2" >"$work/$1"
	chmod +x "$work/$1"
}
fake adds-a-newline 'echo "Avem 3 numere negative"'
fake writes-a-warning 'printf "Avem 3 numere negative"; echo warning >&2'
fake exits-with-3 'printf "Avem 3 numere negative"; exit 3'
for program in adds-a-newline writes-a-warning exits-with-3; do
	(status=0
		TMPDIR="$work/tmp" sh "$tests/cases.sh" "$work/$program" >"$work/$program.out" 2>&1 || status=$?
		echo "$status" >"$work/$program.status") &
done
wait
#                program          the line that it must print
while read -r program line; do
	found=$(grep -Fx "$line" "$work/$program.out" || :)
	verdict "cases.sh on a program that $(echo "$program" | tr - ' ')" "$(cat "$work/$program.status")" 1 \
		"$found" "$line"
done <<'PROGRAMS'
adds-a-newline   FAIL: run: stdout differs
writes-a-warning FAIL: run: stderr differs
exits-with-3     FAIL: run: exit status 3, wanted 0
PROGRAMS
status=0
TMPDIR="$work/tmp" sh "$tests/cases.sh" time_limt=1 "$work/says-nothing" >"$work/out" 2>&1 || status=$?
verdict 'cases.sh time_limt=1, a parameter misspelt' "$status" 99 "$(cat "$work/out")" \
	"ERROR: usage: $(sed -n 's/^#   \(cases\.sh .*\)$/\1/p' "$tests/cases.sh"): a fault of the tests, not of what they test"
exit "$failed"
