#!/bin/sh
# Packs the zip with CPack and checks it: it holds the executable under test,
# byte for byte, README.txt and LICENSE.txt, in order of name, at its top;
# every line of the text files ends in CR LF; LICENSE.txt is LICENSE;
# README.txt gives the version and sends its reader to where Explorer's
# Extract All puts the executable; every entry has the time that the README
# promises, as cmake/pack-time.cmake gives it. Then a copy of the source
# tree, with no git history, is built and packed twice: its entries have the
# changelog's time, and a second pack, by another user, under umask 077, in
# another time zone, from files of another time, gives the same bytes. The
# build tree under test is only read, but for the zip, which is left in it,
# where cpack puts it, once all of this holds.
#
#   zip.sh cmake=CMAKE cpack=CPACK zipinfo=ZIPINFO source=SOURCE-DIR build=BUILD-DIR [config=CONFIG]
#       executable=EXECUTABLE version=VERSION [CONFIGURE-ARGUMENT...]
#
# CONFIG is the configuration under test, where the build has several.
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"
. "$lib/source.sh"

# pack BUILD-DIR NAME [COMMAND...]: packs the build in BUILD-DIR into
# $tmp/NAME.zip, and sets packed_as to the name that cpack gave it; COMMAND,
# if given, runs cpack.
pack() {
	tree=$1 name=$2
	shift 2
	logged "$tmp/$name.log" "$@" "$cpack" --config "$tree/CPackConfig.cmake" ${config:+-C "$config"} \
		-B "$tmp/$name" || fatal_ "cpack packs $tree"
	packed_as=$(basename "$tmp/$name"/*.zip)
	mv "$tmp/$name/$packed_as" "$tmp/$name.zip"
}

# changelog_time SOURCE-DIR: the time of the latest debian/changelog entry.
changelog_time() {
	date -d "$(sed -n 's/^ -- .*>  //p' "$1/debian/changelog" | head -n 1)" +%s
}
# has_time ZIP TIME: every entry of ZIP has TIME, seconds since 1970, in
# the field of Unix times that zipinfo shows where it is there.
has_time() {
	want=$(date -d "@$2" +%Y%m%d.%H%M%S)
	"$zipinfo" -T "$1" | awk -v want="$want" '
		/^[-d]/ && $7 != want { print "  " $NF " has the time " $7 ", not " want; wrong = 1 }
		END { exit wrong }'
}

pack "$build" first
rm -f "$build/$packed_as"
# cmake -E tar takes no path beyond ASCII in the C locale: it is given
# relative ones.
(cd "$tmp" && "$cmake" -E tar tf first.zip) >"$tmp/entries"
printf '%s\n' LICENSE.txt README.txt negative-count.exe >"$tmp/want"
check 'the zip holds LICENSE.txt, README.txt and the executable, in this order, at its top' \
	diff "$tmp/want" "$tmp/entries"
# Explorer's Extract All unpacks a zip into a new folder named after it.
downloads=$tmp/Downloads
unpacked=$downloads/${packed_as%.zip}
mkdir -p "$unpacked"
(cd "$unpacked" && "$cmake" -E tar xf ../../first.zip)
check 'its executable is the one under test' cmp "$executable" "$unpacked/negative-count.exe"

cr=$(printf '\r')
# crlf_only FILE: FILE is not empty, and each of its lines ends in CR LF, the
# last one too, with no CR anywhere else.
# shellcheck disable=SC2094 # FILE is only read
crlf_only() { [ -s "$1" ] && tr -d '\r' <"$1" | sed "s/\$/$cr/" | cmp -s - "$1"; }
for text in README.txt LICENSE.txt; do
	check "every line of $text ends in CR LF" crlf_only "$unpacked/$text"
done
check 'LICENSE.txt is LICENSE, with CR LF' eval 'tr -d "\r" <"$unpacked/LICENSE.txt" | cmp -s - "$source/LICENSE"'
check "README.txt gives version $version" grep -q "^negative-count $version$cr\$" "$unpacked/README.txt"
# README.txt's example: the zip was saved to Downloads and unpacked there.
# shellcheck disable=SC1003 # the backslashes are sed's, and Windows'
folder=$(sed -n 's/^ *cd \/d "%USERPROFILE%\\Downloads\\\(.*\)"'"$cr"'$/\1/p' "$unpacked/README.txt" | tr '\\' /)
check "README.txt sends its reader to the folder of the executable, Downloads/$folder" \
	test -f "$downloads/$folder/negative-count.exe"

if [ -n "${SOURCE_DATE_EPOCH-}" ]; then
	time=$SOURCE_DATE_EPOCH from='SOURCE_DATE_EPOCH'
elif time=$(git -c safe.directory='*' -C "$source" log -1 --format=%ct 2>/dev/null) && [ -n "$time" ]; then
	from='the last commit'
else
	time=$(changelog_time "$source") from='the latest debian/changelog entry'
fi
check "every entry has the time of $from" has_time "$tmp/first.zip" "$time"

# A copy with no history, packed as it is, and then again by another user,
# where the machine lets this one make a user namespace, from files of
# another time: a year ahead, as an older executable would be built again.
copy=$tmp/$unusual_directory
build_copy "$copy" "$@"
unset SOURCE_DATE_EPOCH
pack "$copy/build" copy-first
check 'in a copy with no git history, every entry has the time of the latest debian/changelog entry' \
	has_time "$tmp/copy-first.zip" "$(changelog_time "$source")"

[ -n "$another_user" ] || not_run_ 'a pack by another user' "$no_other_user"
copied_executable=$copy/build/${executable#"$build"/}
later=$(($(date +%s) + 366 * 24 * 60 * 60))
touch -d "@$later" "$copied_executable" "$copy/build/README.txt" "$copy/build/LICENSE.txt"
TZ=JST-9 pack "$copy/build" copy-second as_another
check 'the second pack took the executable of a year ahead, not one built again' \
	test "$(stat -c %Y "$copied_executable")" = "$later"
check "a second pack, $another, in another time zone, from files of another time, gives the same bytes" \
	cmp "$tmp/copy-first.zip" "$tmp/copy-second.zip"
[ "$failed" = 1 ] || mv "$tmp/first.zip" "$build/$packed_as"
Exit
