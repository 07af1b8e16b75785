#!/bin/sh
# Checks the shared libraries that PROGRAM needs, as its dynamic section
# names them: the C library, libc.so.6, and no other. A library that the
# program loads but never uses costs its whole start-up at every run:
# clang++, unlike Debian's g++, links libstdc++, libm and libgcc_s into
# every program, unless told to link only those that it uses.
#
#   libraries.sh readelf=READELF program=PROGRAM
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"

# On ARM, every C++ program built with GCC needs libgcc_s: the unwind tables
# of its functions name the personality routines of the ARM EABI, such as
# __aeabi_unwind_cpp_pr1, which no other library exports.
allowed=libc.so.6
if "$readelf" -h "$program" | grep -Eq '^ *Machine: +ARM$'; then
	allowed="$allowed libgcc_s.so.1"
fi
# The dynamic loader, which every run loads already, is needed by name where
# the program takes a symbol from it: with the stack protector on arm64, its
# guard, __stack_chk_guard.
loader=$("$readelf" -l "$program" | sed -n 's/^.*\[Requesting program interpreter: .*\/\(.*\)\]$/\1/p')
allowed="$allowed${loader:+ $loader}"
"$readelf" -d "$program" >"$tmp/dynamic"
sed -n 's/^ *0x[0-9a-f]* (NEEDED) *Shared library: \[\(.*\)\]$/\1/p' "$tmp/dynamic" >"$tmp/needed"

check "${program##*/} needs the C library, libc.so.6" grep -qx libc.so.6 "$tmp/needed"
while IFS= read -r library; do
	case " $allowed " in
	*" $library "*) ;;
	*)
		fail_ "it needs another library: $library"
		;;
	esac
done <"$tmp/needed"
[ "$failed" = 1 ] || pass_ "it needs no library but $allowed"
Exit
