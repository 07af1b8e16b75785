#!/bin/sh
# Checks PROGRAM, linked statically, from its ELF headers as READELF shows
# them: it names no dynamic loader and needs no shared library, so that it
# runs on any Linux machine of its architecture, in a root that holds nothing
# but it; it is position-independent where PIE is yes, as the C library
# allows; its relocations are made at start, then made read-only; its stack
# is not executable.
#
#   static.sh readelf=READELF pie=yes|no program=PROGRAM
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"

"$readelf" -hlW "$program" >"$tmp/headers" || fatal_ "$readelf reads $program"
"$readelf" -dW "$program" >"$tmp/dynamic"
# segment NAME [FLAGS]: whether the program has a segment NAME, with FLAGS.
segment() { grep -Eq "^ *$1 .* ${2:-[RWE ]+} +(0x)?[0-9a-f]+\$" "$tmp/headers"; }
# dynamic TAG VALUE: whether the dynamic section has TAG, with VALUE among its words.
dynamic() { grep -Eq "\\($1\\) .*[ :]$2( |\$)" "$tmp/dynamic"; }

check 'it names no dynamic loader' eval '! segment INTERP'
check 'it needs no shared library' eval '! dynamic NEEDED "[^ ]*"'
case $pie in
yes)
	check 'it is position-independent' eval 'grep -Eq "^ *Type: +DYN " "$tmp/headers" && dynamic FLAGS_1 PIE'
	check 'it binds every symbol at start' dynamic FLAGS BIND_NOW
	;;
no)
	check 'it is an executable of fixed addresses, which binds nothing at run time' \
		eval 'grep -Eq "^ *Type: +EXEC " "$tmp/headers" && ! segment DYNAMIC'
	;;
*) framework_failure_ "usage: $usage" ;;
esac
check 'it makes its relocated data read-only' segment GNU_RELRO
check 'its stack is not executable' segment GNU_STACK RW
Exit
