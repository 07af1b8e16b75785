#!/bin/sh
# Makes a fresh wine prefix, with wine's first-run set-up done, but for Mono,
# Gecko and the menu entries that winemenubuilder would write into the
# user's home, where two set-ups at once trip over each other. Where the
# kernel runs 32-bit programs itself, the prefix is of 32-bit Windows alone,
# which WINE32 sets up in half the time; where it hands them to qemu-i386, it
# is of 64-bit Windows, which WINE64 sets up, as wine's own programs then
# run natively and each run of the program takes a third of the time. The
# wineserver of an earlier prefix is ended first (see wine-server.sh).
#
#   wine-prefix.sh prefix=PREFIX wine32=WINE32 wine64=WINE64 wineserver=WINESERVER
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"
. "$lib/wine.sh"

end_server "$prefix" "$wineserver" >/dev/null
[ "$failed" = 0 ] || fatal_ "the wineserver of an earlier $prefix ends"
rm -rf "$prefix" "$prefix.log"
# Stopped or failed, the set-up ends the server that it started.
made=
cleanup_() { [ -n "$made" ] || end_server "$prefix" "$wineserver" >/dev/null; }
# The runtime directory that wine is given is the tests' to make.
mkdir -p "$prefix-runtime"
chmod 700 "$prefix-runtime"
# emulated_32_bit: whether binfmt_misc hands 32-bit x86 programs to qemu-i386.
emulated_32_bit() {
	for entry in /proc/sys/fs/binfmt_misc/*; do
		grep -qx enabled "$entry" 2>/dev/null && grep -q '^interpreter .*qemu-i386' "$entry" && return
	done
	return 1
}
if emulated_32_bit; then
	wine=$wine64 windows=win64 described='64-bit Windows, as 32-bit programs run under qemu-i386 here'
else
	wine=$wine32 windows=win32 described='32-bit Windows'
fi
# In a session of its own: the processes of the prefix that wine leaves
# running, such as explorer.exe, are the server's, and end with it.
if ! logged "$prefix.log" eval "$(wine_environment "$prefix") WINEARCH=$windows" \
	"WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d' setsid $(quote "$wine") wineboot --init"; then
	fatal_ "wine makes a prefix of $described in $prefix"
fi
made=yes
pass_ "made $prefix, of $described"
Exit
