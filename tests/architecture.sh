#!/bin/sh
# Builds the program for ARCHITECTURE, another of this Debian release's,
# with Debian's cross compiler for it, GNU-TYPE-g++, in a release build with
# the warnings made errors where WARNINGS-AS-ERRORS is ON, checks the
# libraries it needs with GNU-TYPE-readelf, and runs the cases on it under
# qemu-QEMU (see lib/qemu.sh). Flags exported for this machine's compiler
# are not given to the cross compiler.
#
#   architecture.sh cmake=CMAKE generator=GENERATOR warnings_as_errors=ON|OFF source=SOURCE-DIR
#       output=BUILD-DIR architecture=ARCHITECTURE gnu_type=GNU-TYPE qemu=QEMU
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
usage='architecture.sh cmake=CMAKE generator=GENERATOR warnings_as_errors=ON|OFF source=SOURCE-DIR output=BUILD-DIR architecture=ARCHITECTURE gnu_type=GNU-TYPE qemu=QEMU'
. "$(dirname "$0")/lib/harness.sh"
. "$lib/qemu.sh"
compiler=$gnu_type-g++

if ! { logged "$tmp/log" env -u CXXFLAGS -u LDFLAGS "$cmake" -S "$source" -B "$output" -G "$generator" \
	-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=Release \
	-DCMAKE_COMPILE_WARNING_AS_ERROR="$warnings_as_errors" -DBUILD_TESTING=OFF &&
	logged "$tmp/log" "$cmake" --build "$output"; }; then
	fatal_ "$architecture: the program builds with $compiler"
fi
echo "$architecture: built with $compiler, run under qemu-$qemu"
check "$architecture: the libraries it needs" sh "$tests/libraries.sh" readelf="$gnu_type-readelf" \
	program="$output/negative-count"
check "$architecture: the cases" run_cases_under_qemu "$gnu_type" "$qemu" "$output/negative-count" "$output"
Exit
