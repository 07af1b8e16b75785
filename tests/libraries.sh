#!/bin/sh
# Checks the shared libraries that PROGRAM needs, as its dynamic section
# names them: the C library, libc.so.6, and no other. A library that the
# program loads but never uses costs its whole start-up at every run:
# clang++, unlike Debian's g++, links libstdc++, libm and libgcc_s into
# every program, unless told to link only those that it uses.
#
#   libraries.sh READELF PROGRAM
set -eu
. "$(dirname "$0")/supervised.sh"
readelf=$1 program=$2
. "$(dirname "$0")/check.sh"
export LC_ALL=C

# On ARM, every C++ program built with GCC needs libgcc_s: the unwind tables
# of its functions name the personality routines of the ARM EABI, such as
# __aeabi_unwind_cpp_pr1, which no other library exports.
allowed=libc.so.6
if "$readelf" -h "$program" | grep -Eq '^ *Machine: +ARM$'; then
	allowed="$allowed libgcc_s.so.1"
fi
"$readelf" -d "$program" >"$tmp/dynamic"
sed -n 's/^ *0x[0-9a-f]* (NEEDED) *Shared library: \[\(.*\)\]$/\1/p' "$tmp/dynamic" >"$tmp/needed"

check "${program##*/} needs the C library, libc.so.6" grep -qx libc.so.6 "$tmp/needed"
while IFS= read -r library; do
	case " $allowed " in
	*" $library "*) ;;
	*)
		echo "FAIL: it needs another library: $library"
		failed=1
		;;
	esac
done <"$tmp/needed"
[ "$failed" = 1 ] || echo "ok: it needs no library but $allowed"
exit "$failed"
