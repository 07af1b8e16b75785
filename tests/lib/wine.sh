# shellcheck shell=sh disable=SC2154 # sourced after the harness, whose foreign it uses
# Sourced by the scripts that run wine: those that make and end the wine
# prefix that the win32 cases run in, and the cases.

# wine_environment PREFIX: the words, quoted for eval, that give a run of
# wine what it needs for PREFIX, and nothing of the caller's wine settings,
# such as a WINEARCH that the prefix is not: no TMPDIR, under which Debian's
# wine keeps the socket of the prefix's wineserver, as a run with another
# would start a second server on the prefix (and Debian 13's wine aborts
# where TMPDIR is set at all); a font cache, as where fontconfig finds none
# writable, wine's own programs say so on standard error; no display, and a
# runtime directory of its own, as where there is none, the Wayland library
# of Debian 13's wine says so on the standard error of the program that
# starts wine's own; and a UTF-8 locale, as wine finds no file on a path
# beyond ASCII in any other.
wine_environment() {
	printf "%s -u TMPDIR -u DISPLAY -u WAYLAND_DISPLAY -u WINEARCH -u WINELOADER -u WINESERVER \
-u WINEDLLPATH -u WINEDLLOVERRIDES XDG_CACHE_HOME=%s XDG_RUNTIME_DIR=%s LC_ALL=C.UTF-8 WINEPREFIX=%s \
WINEDEBUG=-all" "$foreign" "$(quote "$1-cache")" "$(quote "$1-runtime")" "$(quote "$1")"
}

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
# removes the directory of its socket, and the one above it if that is left
# empty. A server that does not end keeps its directory, for a later run to
# find it by.
end_server() {
	directory=
	[ ! -d "$1" ] || directory=$(socket_directory "$1")
	if [ -z "$directory" ]; then
		pass_ "no wineserver has a socket for $1"
		return
	fi
	if server_runs "$directory"; then
		eval "$(wine_environment "$1")" '"$2" -k' || :
		eval "$(wine_environment "$1")" '"$2" -w' || :
	fi
	if server_runs "$directory"; then
		fail_ "the wineserver of $1 has ended"
		return
	fi
	rm -rf "$directory"
	rmdir "${directory%/*}" 2>/dev/null || :
	pass_ "the wineserver of $1 has ended, and the directory of its socket, $directory, is removed"
}
