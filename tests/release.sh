#!/bin/sh
# Gathers the release into OUTPUT-DIR, from what the other tests checked,
# with lib/gather-release.sh: a tarball for each static program, PROGRAM for
# the machines that NAME says, the Windows zip, ZIP, the Debian packages in
# PACKAGES-DIR, and SHA256SUMS. Then checks it: sha256sum -c takes
# SHA256SUMS; the README's table names each tarball; each tarball holds its
# directory, with the program under test, byte for byte, and the manual
# page, README.md and LICENSE, owned by root, of modes 755 and 644, of the
# time that cmake/pack-time.cmake gives; a second gathering, from copies in
# a directory of an unusual name and of another time, by another user,
# under umask 077 and a clock a year ahead, gives the same bytes.
#
#   release.sh cmake=CMAKE faketime=FAKETIME source=SOURCE-DIR version=VERSION zip=ZIP
#       packages=PACKAGES-DIR output=OUTPUT-DIR [NAME PROGRAM]...
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"
. "$lib/source.sh"
[ $(($# % 2)) = 0 ] || framework_failure_ "usage: $usage"
# made FILE...: skips where a file is missing, which a test that could not
# run here did not make.
made() {
	for file; do
		[ -f "$file" ] || skip_ "no $file: the test that makes it did not run"
	done
}
# programs_made [NAME PROGRAM]...: made, on each PROGRAM.
programs_made() {
	while [ $# -gt 0 ]; do
		made "$2"
		shift 2
	done
}
made "$zip" "$packages"/*.deb
programs_made "$@"
SOURCE_DATE_EPOCH=$("$cmake" -P "$source/cmake/pack-time.cmake") || fatal_ 'cmake/pack-time.cmake gives the time'
export SOURCE_DATE_EPOCH
rm -rf "$output"
sh "$lib/gather-release.sh" "$output" "$version" "$source" "$zip" "$packages" "$@" ||
	fatal_ "the release is gathered into $output"

check 'sha256sum -c takes SHA256SUMS' eval '(cd "$output" && sha256sum --strict --quiet -c SHA256SUMS)'
ls "$output" >"$tmp/files"
{
	(cd "$packages" && ls -- *.deb)
	while [ $# -gt 0 ]; do
		echo "negative-count-$version-$1.tar.gz"
		shift 2
	done
	echo "${zip##*/}"
} | LC_ALL=C sort >"$tmp/want"
check 'SHA256SUMS names every other file' eval 'sed "s/^[0-9a-f]\{64\}  //" "$output/SHA256SUMS" | diff - "$tmp/want"'
echo SHA256SUMS >>"$tmp/want"
check 'it holds the tarballs, the zip, the Debian packages and SHA256SUMS, no more' \
	eval 'LC_ALL=C sort "$tmp/want" | diff - "$tmp/files"'
check 'its zip is the one that the zip test checked' cmp "$zip" "$output/${zip##*/}"
# The README's table, from `uname -m` to the tarball to take.
sed -n "s/^| \`[^|]* | \`\([^\`]*\)\` |\$/negative-count-$version-\1.tar.gz/p" "$source/README.md" |
	LC_ALL=C sort >"$tmp/table"
check "the README's table names each tarball once, and no other" \
	eval 'grep "\.tar\.gz\$" "$tmp/want" | diff - "$tmp/table"'

when=$(TZ=UTC0 date -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')
# holds TARBALL DIRECTORY: whether TARBALL holds DIRECTORY, and its four
# files, in order of name, owned by root, of modes 755 and 644, of the time.
holds() {
	TZ=UTC0 tar --numeric-owner --full-time -tvzf "$1" | awk '{ print $1, $2, $4, $5, $6 }' >"$tmp/listing"
	diff - "$tmp/listing" <<LISTING
drwxr-xr-x 0/0 $when $2/
-rw-r--r-- 0/0 $when $2/LICENSE
-rw-r--r-- 0/0 $when $2/README.md
-rwxr-xr-x 0/0 $when $2/negative-count
-rw-r--r-- 0/0 $when $2/negative-count.1
LISTING
}
# same_member MEMBER FILE: whether the tarball's MEMBER of its directory is FILE.
same_member() { tar -xOzf "$tarball" "$name/$1" | cmp - "$2"; }
copies=$tmp/$unusual_directory
mkdir -p "$copies/programs"
set -- "$@" end
while [ "$1" != end ]; do
	name=negative-count-$version-$1
	tarball=$output/$name.tar.gz
	check "$name.tar.gz holds $name/, with its four files, as they should be" holds "$tarball" "$name"
	check "its program is the one under test" same_member negative-count "$2"
	check "its README.md is the source tree's" same_member README.md "$source/README.md"
	cp "$2" "$copies/programs/$1"
	set -- "$@" "$1" "$copies/programs/$1"
	shift 2
done
shift

copy_source "$source" "$source/build" "$copies/source"
cp -r "$packages" "$copies/packages"
cp "$zip" "$copies/${zip##*/}"
touch -d '+1 year' "$copies"/programs/* "$copies"/packages/* "$copies"/*.zip
[ -n "$another_user" ] || not_run_ 'a gathering by another user' "$no_other_user"
if ! logged "$tmp/log" as_another "$faketime" -f '+1y' sh "$lib/gather-release.sh" \
	"$copies/release" "$version" "$copies/source" "$copies/${zip##*/}" "$copies/packages" "$@"; then
	fatal_ 'a second gathering gathers'
fi
check "a second gathering, $another, from copies of another time, with a clock a year ahead, gives the same bytes" \
	diff -r "$output" "$copies/release"
Exit
