#!/bin/sh
# Gathers the release into OUTPUT-DIR, which it makes: each static program,
# PROGRAM for the machines that NAME says, in negative-count-VERSION-NAME.tar.gz,
# within a directory of that name, with its manual page, README.md and
# LICENSE from SOURCE-DIR; the Windows zip, ZIP; the Debian packages in
# PACKAGES-DIR; and SHA256SUMS, which `sha256sum -c` takes, over them all.
# The tarballs are the same bytes whoever makes them, under whatever umask
# and clock: their files are owned by root, of modes 755 and 644, of the
# time SOURCE_DATE_EPOCH, which must be set, and in order of name.
#
#   gather-release.sh OUTPUT-DIR VERSION SOURCE-DIR ZIP PACKAGES-DIR [NAME PROGRAM]...
set -eu
if [ $# -lt 5 ] || [ $(($# % 2)) = 0 ] || [ -z "${SOURCE_DATE_EPOCH-}" ]; then
	echo 'usage: SOURCE_DATE_EPOCH=TIME gather-release.sh OUTPUT-DIR VERSION SOURCE-DIR ZIP PACKAGES-DIR [NAME PROGRAM]...' >&2
	exit 2
fi
output=$1 version=$2 source=$3
mkdir "$output"
cp "$4" "$5"/*.deb "$output"
shift 5
export LC_ALL=C
while [ $# -gt 0 ]; do
	name=negative-count-$version-$1
	mkdir "$output/$name"
	cp "$2" "$output/$name/negative-count"
	cp "$source/negative-count.1" "$source/README.md" "$source/LICENSE" "$output/$name"
	tar -C "$output" --sort=name --format=ustar --owner=0 --group=0 --numeric-owner \
		--mtime="@$SOURCE_DATE_EPOCH" --mode=a+rX,u+w,go-w -cf - "$name" | gzip -9n >"$output/$name.tar.gz"
	rm -r "${output:?}/$name"
	shift 2
done
cd "$output"
sha256sum -- * >SHA256SUMS
