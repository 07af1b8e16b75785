#!/bin/sh
# Packs the zip with CPack and checks it: it holds the files it should, its
# executable is the one under test, byte for byte, and a second pack, from
# files of another time and in another time zone, gives the same bytes.
#
#   zip.sh CMAKE CPACK CPACK-CONFIG CONFIG EXECUTABLE EXPECTED-FILE...
#
# CONFIG is the configuration under test, or empty where the build has none.
set -eu
cmake=$1 cpack=$2 cpack_config=$3 config=$4 executable=$5
shift 5
tmp=$(mktemp -d)
touch -r "$executable" "$tmp/time"
trap 'touch -r "$tmp/time" "$executable"; rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check.sh"

# pack NAME: makes the zip in $tmp/NAME and unpacks it in $tmp/NAME/root.
pack() {
	"$cpack" --config "$cpack_config" ${config:+-C "$config"} -G ZIP -B "$tmp/$1" \
		>"$tmp/$1.log" 2>&1 || {
		cat "$tmp/$1.log"
		exit 1
	}
	mkdir "$tmp/$1/root"
	(cd "$tmp/$1/root" && "$cmake" -E tar xf "$tmp/$1"/*.zip)
}

pack first
(cd "$tmp/first/root" && find . -type f | sort) >"$tmp/files"
printf '%s\n' "$@" | sort >"$tmp/want"
check 'the zip holds the files it should' diff "$tmp/want" "$tmp/files"
check 'its executable is the one under test' \
	cmp "$executable" "$tmp/first/root/$(grep '\.exe$' "$tmp/want")"

touch -d '2001-02-03 04:05:06' "$executable"
TZ=JST-9 pack second
check 'a second pack gives the same bytes' cmp "$tmp"/first/*.zip "$tmp"/second/*.zip
exit "$failed"
