#!/bin/sh
# Makes a fresh wine prefix, with wine's first-run set-up done, but for Mono,
# Gecko and the menu entries that winemenubuilder would write into the
# user's home, where two set-ups at once trip over each other.
#
#   wine-prefix.sh PREFIX WINE
set -eu
prefix=$1 wine=$2
rm -rf "$prefix" "$prefix.log"
if ! WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d' \
	"$wine" wineboot --init >"$prefix.log" 2>&1; then
	cat "$prefix.log"
	exit 1
fi
echo "made $prefix"
