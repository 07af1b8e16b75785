# Sourced by the test scripts that make a list of checks.
#
# check WHAT COMMAND...: runs COMMAND and reports WHAT as ok or FAIL; a
# failure sets failed to 1.
# not_run WHAT REASON: records WHAT as not run here, for REASON.
# finish: ends the script: failed where a check failed; else, where a check
# was not run, not run, as not-run.sh has it, saying why; else passed.
# ran_every_case LOG: LOG holds the cases' own summary, of a run in which
# some passed and every row ran, as at the start of a line or after ctest's
# number of the test.
failed=0 not_run=
check() {
	what=$1
	shift
	if "$@"; then
		echo "ok: $what"
	else
		echo "FAIL: $what"
		failed=1
	fi
}
not_run() {
	not_run="${not_run:+$not_run; }$1: $2"
}
ran_every_case() { grep -Eq '(^| )[1-9][0-9]* passed, 0 failed, 0 not run$' "$1"; }
finish() {
	[ "$failed" = 0 ] || exit 1
	[ -z "$not_run" ] || exec sh "$(dirname "$0")/not-run.sh" "$not_run"
	exit 0
}
