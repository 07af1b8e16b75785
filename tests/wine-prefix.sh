#!/bin/sh
# Makes a fresh wine prefix, with wine's first-run set-up done, but for Mono,
# Gecko and the menu entries that winemenubuilder would write into the
# user's home, where two set-ups at once trip over each other. Where the
# kernel runs 32-bit programs itself, the prefix is of 32-bit Windows alone,
# which WINE32 sets up in half the time; where it hands them to qemu-i386, it
# is of 64-bit Windows, which WINE64 sets up, as wine's own programs then
# run natively and each run of the program takes a third of the time. Given
# --end, ends the prefix's wineserver instead, and removes the directory of
# its socket, which wine makes outside the prefix and never removes; it fails
# where either is left.
#
#   wine-prefix.sh PREFIX WINE32 WINE64 WINESERVER
#   wine-prefix.sh --end PREFIX WINESERVER
set -eu
. "$(dirname "$0")/supervised.sh"
. "$(dirname "$0")/check.sh"

# socket_directory PREFIX: prints the directory of the socket of the
# prefix's wineserver, where it exists: in /run/user/UID/wine where that
# exists, else in a directory of /tmp that Debian's wine names in
# PREFIX/wineserver, else in /tmp/.wine-UID, as upstream's wine has it.
socket_directory() {
	server=server-$(stat -c %D "$1")-$(printf %x "$(stat -c %i "$1")")
	named=$(cat "$1/wineserver" 2>/dev/null || :)
	for directory in "/run/user/$(id -u)/wine" ${named:+"/tmp/$named"} "/tmp/.wine-$(id -u)"; do
		if [ -d "$directory/$server" ]; then
			echo "$directory/$server"
			return
		fi
	done
}

# server_runs DIRECTORY: whether a process works in DIRECTORY, as a
# wineserver does in the directory of its socket.
server_runs() {
	for process in /proc/[0-9]*; do
		[ "$(readlink "$process/cwd" 2>/dev/null)" != "$1" ] || return 0
	done
	return 1
}

# end_server PREFIX WINESERVER: ends the prefix's server, if one runs, and
# removes the directory of its socket, and the one above it if that is
# left empty. A server that does not end keeps its directory, for a later
# run to find it by.
end_server() {
	directory=
	[ ! -d "$1" ] || directory=$(socket_directory "$1")
	if [ -z "$directory" ]; then
		echo "ok: no wineserver has a socket for $1"
		return
	fi
	if server_runs "$directory"; then
		WINEPREFIX=$1 "$2" -k || :
		WINEPREFIX=$1 "$2" -w || :
	fi
	check "the wineserver of $1 has ended" eval '! server_runs "$directory"'
	[ "$failed" = 0 ] || return 0
	rm -rf "$directory"
	rmdir "${directory%/*}" 2>/dev/null || :
	check "the directory of its socket, $directory, is removed" test ! -e "$directory"
}

if [ "$1" = --end ]; then
	end_server "$2" "$3"
	exit "$failed"
fi
prefix=$1 wine32=$2 wine64=$3 wineserver=$4
end_server "$prefix" "$wineserver" >/dev/null
[ "$failed" = 0 ] || { echo "FAIL: the wineserver of an earlier $prefix does not end"; exit 1; }
rm -rf "$prefix" "$prefix.log"
# Stopped or failed, the set-up ends the server that it started.
made=
trap '[ -n "$made" ] || end_server "$prefix" "$wineserver" >/dev/null; remove_tmp' EXIT
# The runtime directory that the tests give wine is theirs to make.
[ -z "${XDG_RUNTIME_DIR-}" ] || mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# emulated_32_bit: whether binfmt_misc hands 32-bit x86 programs to qemu-i386.
emulated_32_bit() {
	for entry in /proc/sys/fs/binfmt_misc/*; do
		grep -qx enabled "$entry" 2>/dev/null && grep -q '^interpreter .*qemu-i386' "$entry" && return
	done
	return 1
}
if emulated_32_bit; then
	wine=$wine64 architecture=win64 windows='64-bit Windows, as 32-bit programs run under qemu-i386 here'
else
	wine=$wine32 architecture=win32 windows='32-bit Windows'
fi
if ! WINEARCH=$architecture WINEPREFIX=$prefix WINEDEBUG=-all \
	WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d' "$wine" wineboot --init >"$prefix.log" 2>&1; then
	cat "$prefix.log"
	exit 1
fi
made=yes
echo "made $prefix, of $windows"
