#!/bin/sh
# Packs the zip with CPack and checks it: it holds the executable under test,
# byte for byte, README.txt and LICENSE.txt, in order of name, at its top;
# every line of the text files ends in CR LF; README.txt gives the version
# and sends its reader to where Explorer's Extract All puts the executable.
# A second pack, by another user, under umask 077, from files of another time
# and in another time zone, gives the same bytes; so do two packs of a copy
# of the source tree that has no git history.
#
#   zip.sh CMAKE CPACK SOURCE-DIR BUILD-DIR CONFIG EXECUTABLE VERSION CONFIGURE-ARGUMENT...
#
# CONFIG is the configuration under test, or empty where the build has none.
set -eu
cmake=$1 cpack=$2 source_dir=$3 build_dir=$4 config=$5 executable=$6 version=$7
shift 7
export LC_ALL=C TZ=UTC0
tests=$(dirname "$0")
. "$tests/temporary.sh"
touch -r "$executable" "$tmp/time"
trap 'touch -r "$tmp/time" "$executable"; rm -rf "$tmp"' EXIT
. "$tests/check.sh"
. "$tests/source.sh"

# pack BUILD-DIR NAME [COMMAND...]: packs the build in BUILD-DIR into
# $tmp/NAME.zip, and sets packed_as to the name that cpack gave it; COMMAND,
# if given, runs cpack.
pack() {
	build=$1 name=$2
	shift 2
	"$@" "$cpack" --config "$build/CPackConfig.cmake" ${config:+-C "$config"} -B "$tmp/$name" \
		>"$tmp/$name.log" 2>&1 || {
		cat "$tmp/$name.log"
		exit 1
	}
	packed_as=$(basename "$tmp/$name"/*.zip)
	mv "$tmp/$name/$packed_as" "$tmp/$name.zip"
}

# Another user, where the machine lets this one make a user namespace.
another_user='unshare --user --map-user=4242 --map-group=4242'
if ! $another_user true 2>/dev/null; then
	echo 'no user namespaces here: the second pack is by this user'
	another_user=
fi

pack "$build_dir" first
"$cmake" -E tar tf "$tmp/first.zip" >"$tmp/entries"
printf '%s\n' LICENSE.txt README.txt negative-count.exe >"$tmp/want"
check 'the zip holds LICENSE.txt, README.txt and the executable, in this order, at its top' \
	diff "$tmp/want" "$tmp/entries"
# Explorer's Extract All unpacks a zip into a new folder named after it.
downloads=$tmp/Downloads
unpacked=$downloads/${packed_as%.zip}
mkdir -p "$unpacked"
(cd "$unpacked" && "$cmake" -E tar xf "$tmp/first.zip")
check 'its executable is the one under test' cmp "$executable" "$unpacked/negative-count.exe"

cr=$(printf '\r')
# crlf_only FILE: FILE is not empty, and each of its lines ends in CR LF, the
# last one too, with no CR anywhere else.
crlf_only() { [ -s "$1" ] && tr -d '\r' <"$1" | sed "s/\$/$cr/" | cmp -s - "$1"; }
for text in README.txt LICENSE.txt; do
	check "every line of $text ends in CR LF" crlf_only "$unpacked/$text"
done
check "README.txt gives version $version" grep -q "^negative-count $version$cr\$" "$unpacked/README.txt"
# README.txt's example: the zip was saved to Downloads and unpacked there.
folder=$(sed -n 's/^ *cd \/d "%USERPROFILE%\\Downloads\\\(.*\)"'"$cr"'$/\1/p' "$unpacked/README.txt" | tr '\\' /)
check "README.txt sends its reader to the folder of the executable, Downloads/$folder" \
	test -f "$downloads/$folder/negative-count.exe"

touch -d '2001-02-03 04:05:06' "$executable"
(umask 077 && TZ=JST-9 pack "$build_dir" second $another_user)
check 'a second pack gives the same bytes' cmp "$tmp/first.zip" "$tmp/second.zip"

# Without a history, the zip's time comes from the source tree itself.
copy=$tmp/$unusual_directory
build_copy "$cmake" "$source_dir" "$build_dir" "$config" "$copy" "$@"
unset SOURCE_DATE_EPOCH
pack "$copy/build" copy-first
touch -d '2001-02-03 04:05:06' "$copy/build/${executable#"$build_dir"/}"
TZ=JST-9 pack "$copy/build" copy-second
check 'two packs of a copy of the sources with no git history give the same bytes' \
	cmp "$tmp/copy-first.zip" "$tmp/copy-second.zip"
exit "$failed"
