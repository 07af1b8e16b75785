#!/bin/sh
# Builds the static program of the release for ARCHITECTURE, another of this
# Debian release's, with Debian's cross compiler for it, GNU-TYPE-g++, in a
# release build with the warnings made errors where WARNINGS-AS-ERRORS is
# ON; checks, with GNU-TYPE-readelf, that it is static and hardened (see
# static.sh); runs the cases on it under qemu-QEMU (see lib/qemu.sh); and
# builds it once more, elsewhere, for the same bytes (see reproducible.sh).
# Flags exported for this machine's compiler are not given to the cross
# compiler.
#
#   architecture.sh cmake=CMAKE generator=GENERATOR warnings_as_errors=ON|OFF source=SOURCE-DIR
#       output=BUILD-DIR architecture=ARCHITECTURE gnu_type=GNU-TYPE qemu=QEMU
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"
. "$lib/qemu.sh"
. "$lib/build.sh"
compiler=$gnu_type-g++
program=$output/negative-count
unset CXXFLAGS LDFLAGS
set -- -G "$generator" -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=Release \
	-DCMAKE_COMPILE_WARNING_AS_ERROR="$warnings_as_errors" -DNEGATIVE_COUNT_STATIC=ON

configure_and_build "$architecture: the program builds with $compiler" "$tmp/log" "$output" '' \
	-S "$source" -DBUILD_TESTING=OFF "$@"
# Whether the C library has what a static program needs to be position-independent.
pie=no
! grep -qx 'static_pie:INTERNAL=1' "$output/CMakeCache.txt" || pie=yes
echo "$architecture: built with $compiler, run under qemu-$qemu"
check "$architecture: static, position-independent: $pie" sh "$tests/static.sh" readelf="$gnu_type-readelf" \
	pie="$pie" program="$program"
check "$architecture: the cases" run_static_cases_under_qemu "$qemu" "$program"
check "$architecture: rebuilt elsewhere, the same bytes" sh "$tests/reproducible.sh" cmake="$cmake" \
	source="$source" build="$output" program="$program" "$@"
Exit
