#!/bin/sh
# Builds the program with GCC's coverage instrumentation, runs the cases on
# it, and checks with gcov that they take every branch of main.cpp, but for
# the edges that only an exception would take; with GCC 14 or later, that
# they give every condition of main.cpp both outcomes too. A case that no
# longer reaches a branch, such as the one where printf itself fails, shows
# here, naming the line.
#
#   coverage.sh cmake=CMAKE generator=GENERATOR gxx=GXX gcov=GCOV source=SOURCE-DIR
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"
. "$lib/build.sh"

conditions=
if [ "$("$gxx" -dumpversion | cut -d . -f 1)" -ge 14 ]; then
	conditions=--conditions
fi
build=$tmp/build
configure_and_build "the program builds with $gxx --coverage" "$tmp/log" "$build" Debug -S "$source" \
	-G "$generator" -DCMAKE_CXX_COMPILER="$gxx" -DCMAKE_BUILD_TYPE=Debug \
	-DCMAKE_CXX_FLAGS="--coverage${conditions:+ -fcondition-coverage}" -DCMAKE_EXE_LINKER_FLAGS=--coverage \
	-DBUILD_TESTING=OFF
program=$(find "$build" -name negative-count -type f)
logged "$tmp/cases" sh "$tests/cases.sh" "$program" ||
	fatal_ 'the cases pass on the program built for coverage'

# gcov finds main.cpp as the build names it, from the top of the source
# tree, and prints what it found without writing there.
data=$(find "$build" -name 'main.cpp.gcda')
(cd "$source" && "$gcov" --stdout --branch-probabilities --branch-counts $conditions \
	--object-directory "${data%/*}" "$data") >"$tmp/gcov" 2>"$tmp/gcov-errors"

# One line for each outcome never taken, naming its line of main.cpp.
awk '
	/^ *-: *0:Source:/ { in_main = ($0 ~ /:Source:(.*\/)?main\.cpp$/); next }
	!in_main { next }
	/^ *[^ ]+: *[0-9]+:/ { split($0, field, ":"); line = field[2] + 0; next }
	/^branch / {
		branches++
		if (($3 == "taken" && $4 == 0 || $3 == "never") && $0 !~ /\(throw\)/)
			print "main.cpp:" line ": branch " $2 " is never taken"
	}
	/^condition +[0-9]+ not covered/ {
		outcomes = $0
		sub(/.*\(/, "", outcomes)
		sub(/\).*/, "", outcomes)
		n = split(outcomes, outcome, " ")
		for (i = 1; i <= n; i++)
			print "main.cpp:" line ": condition " $2 " is never " outcome[i]
	}
	END { if (!branches) print "gcov found no branch of main.cpp" }
' "$tmp/gcov" >"$tmp/untaken"

what="the cases take every branch of main.cpp but the exception edges${conditions:+, and give each condition both outcomes}"
[ ! -s "$tmp/untaken" ] || cat "$tmp/gcov-errors"
while IFS= read -r untaken; do
	fail_ "$untaken"
done <"$tmp/untaken"
check "$what" test ! -s "$tmp/untaken"
Exit
