#!/bin/sh
# Checks what the documents say the program does against what it does: the
# README, the manual page, as man renders it, and the Windows README.txt
# each show its message, list the exit statuses that it gives, and show the
# write error that it gives on a full device, as it writes them.
#
#   documents.sh source=SOURCE-DIR program=PROGRAM
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"
export LC_ALL=C.UTF-8

written=0 not_written=0
"$program" </dev/null >"$tmp/message" 2>/dev/null || written=$?
"$program" </dev/null >/dev/full 2>"$tmp/error" || not_written=$?
message=$(cat "$tmp/message") error=$(cat "$tmp/error")
MANWIDTH=80 man -l "$source/negative-count.1" >"$tmp/manual" 2>/dev/null

# shows FILE TEXT: a line of FILE is TEXT, but for the blanks before it, or
# has TEXT between backquotes, as Markdown marks code.
shows() {
	awk -v text="$2" '{ sub(/\r$/, ""); sub(/^ +/, "") }
		$0 == text || index($0, "`" text "`") { found = 1 } END { exit !found }' "$1"
}
# statuses FILE HEADING NEXT ENTRY: the statuses that FILE lists from the
# line HEADING to the next line that NEXT matches, in the lines that ENTRY
# matches, where \(\) holds the status; each is a sed pattern.
statuses() {
	sed -n "/^$2\$/,/^$3/s/^$4.*/\\1/p" "$1" | paste -sd ' ' -
}
# check_document NAME FILE HEADING NEXT ENTRY: the checks of one document.
check_document() {
	check "$1 shows the message, $message" shows "$2" "$message"
	check "$1 lists the exit statuses $written and $not_written" \
		test "$(statuses "$2" "$3" "$4" "$5")" = "$written $not_written"
	check "$1 shows the write error, $error" shows "$2" "$error"
}
# A list's entry is its status, then its meaning; man indents them by 5
# blanks, or 7 since groff 1.23.
entry=' *\([0-9][0-9]*\)  *[A-Za-z]'
#              name              file                                heading          next            entry
check_document README.md         "$source/README.md"             '## Exit status' '## '           '| \([0-9][0-9]*\) |'
check_document 'the manual page' "$tmp/manual"                       'EXIT STATUS'    '[A-Z]'         "$entry"
check_document README.txt        "$source/windows/README.txt.in" 'Exit status'    '[A-Z][a-z]*$'  "$entry"
Exit
