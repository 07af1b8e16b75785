#!/bin/sh
# Lists the architectures that this machine's Debian release builds for,
# as the release's own Release file names them, but for the machine's own,
# one a line, with what builds and runs a program for each:
#
#   ARCHITECTURE GNU-TYPE QEMU
#
# as in "s390x s390x-linux-gnu s390x": the cross compiler is GNU-TYPE-g++,
# from the package g++-GNU-TYPE (with - for _), and the emulator
# qemu-QEMU. Where there is no list, it prints one line, "! " and why.
#
#   architectures.sh
set -eu
. "$(dirname "$0")/debian-release.sh"
if [ -z "$release" ]; then
	echo '! /etc/os-release names no release, VERSION_CODENAME, whose architectures to list'
	exit 0
fi
if [ -z "$architecture" ] || ! perl -MDpkg::Arch -e 1 2>/dev/null; then
	echo '! dpkg and its perl modules, from libdpkg-perl, are needed to list the architectures'
	exit 0
fi
lists=/var/lib/apt/lists/
eval "$(apt-config shell lists Dir::State::lists/d 2>/dev/null)"
architectures=
for release_file in "$lists"*_InRelease "$lists"*_Release; do
	[ -f "$release_file" ] || continue
	if grep -qx "Codename: $release" "$release_file"; then
		architectures=$(sed -n 's/^Architectures: //p' "$release_file" | head -n 1)
		break
	fi
done
if [ -z "$architectures" ]; then
	echo "! apt has no Release file of $release in $lists, which names its architectures: apt-get update fetches it"
	exit 0
fi
for other in $architectures; do
	[ "$other" != all ] && [ "$other" != "$architecture" ] && echo "$other"
done | perl -MDpkg::Arch=debarch_to_gnutriplet -ne '
	chomp;
	my $gnu_type = debarch_to_gnutriplet($_) or next;
	my ($qemu) = split /-/, $gnu_type;
	$qemu =~ s/^i\d86$/i386/;
	$qemu =~ s/^powerpc/ppc/;
	print "$_ $gnu_type $qemu\n";
'
