#!/bin/sh
# Builds the program for ARCHITECTURE, another of this Debian release's,
# with Debian's cross compiler for it, GNU-TYPE-g++, in a release build with
# the warnings made errors where WARNINGS-AS-ERRORS is ON, checks the
# libraries it needs with GNU-TYPE-readelf, and runs the cases on it under
# qemu-QEMU (see qemu.sh). Flags exported for this machine's compiler are
# not given to the cross compiler.
#
#   architecture.sh CMAKE GENERATOR WARNINGS-AS-ERRORS SOURCE-DIR BUILD-DIR ARCHITECTURE GNU-TYPE QEMU
set -eu
. "$(dirname "$0")/supervised.sh"
cmake=$1 generator=$2 warnings_as_errors=$3 source_dir=$4 build=$5 architecture=$6 gnu_type=$7 qemu=qemu-$8
tests=$(dirname "$0")
compiler=$gnu_type-g++
for needed in "$compiler" "$qemu"; do
	command -v "$needed" >/dev/null ||
		exec sh "$tests/not-run.sh" "$architecture: $needed not found; sh tests/setup.sh installs it"
done

if ! { env -u CXXFLAGS -u LDFLAGS "$cmake" -S "$source_dir" -B "$build" -G "$generator" \
	-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=Release \
	-DCMAKE_COMPILE_WARNING_AS_ERROR="$warnings_as_errors" -DBUILD_TESTING=OFF &&
	"$cmake" --build "$build"; } >"$tmp/log" 2>&1; then
	cat "$tmp/log"
	echo "FAIL: $architecture: the program does not build with $compiler"
	exit 1
fi
echo "$architecture: built with $compiler, run under $qemu"
libraries=0 cases=0
sh "$tests/libraries.sh" "$gnu_type-readelf" "$build/negative-count" || libraries=$?
. "$tests/qemu.sh"
run_cases_under_qemu "$gnu_type" "$qemu" "$build/negative-count" "$build" || cases=$?
[ "$libraries" = 0 ] || exit "$libraries"
exit "$cases"
