#!/bin/sh
# Makes a fresh wine prefix, with wine's first-run set-up done, but for Mono,
# Gecko and the menu entries that winemenubuilder would write into the
# user's home, where two set-ups at once trip over each other. Given --end,
# ends the prefix's wineserver instead, and removes the directory of its
# socket, which wine makes outside the prefix and never removes.
#
#   wine-prefix.sh PREFIX WINE WINESERVER
#   wine-prefix.sh --end PREFIX WINESERVER
set -eu

# end_server PREFIX WINESERVER: ends the prefix's server, if one runs, and
# removes its socket's directory: in /run/user/UID/wine where that exists,
# else in a directory of /tmp that Debian's wine names in PREFIX/wineserver,
# else in /tmp/.wine-UID, as upstream's wine has it.
end_server() {
	[ -d "$1" ] || return 0
	WINEPREFIX=$1 "$2" -k 2>/dev/null || :
	WINEPREFIX=$1 "$2" -w 2>/dev/null || :
	server=server-$(stat -c %D "$1")-$(printf %x "$(stat -c %i "$1")")
	named=$(cat "$1/wineserver" 2>/dev/null || :)
	for directory in "/run/user/$(id -u)/wine" ${named:+"/tmp/$named"} "/tmp/.wine-$(id -u)"; do
		if [ -d "$directory/$server" ]; then
			rm -rf "${directory:?}/$server"
			rmdir "$directory" 2>/dev/null || :
		fi
	done
}

if [ "$1" = --end ]; then
	end_server "$2" "$3"
	exit 0
fi
prefix=$1 wine=$2
end_server "$prefix" "$3"
rm -rf "$prefix" "$prefix.log"
if ! WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d' \
	"$wine" wineboot --init >"$prefix.log" 2>&1; then
	cat "$prefix.log"
	exit 1
fi
echo "made $prefix"
