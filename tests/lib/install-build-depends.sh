#!/bin/sh
# Run by mmdebstrap, as a hook, on a system that it makes from the base of
# the testbeds (see testbed.sh): installs in ROOT what sbuild installs to
# build the source package /tmp/build-depends.dsc there, for the
# architecture host where that is set: fakeroot, and for host, Debian's
# cross toolchain and host's C and C++ libraries; then the package's build
# dependencies. Where apt cannot install them, as where the package names
# one that the release lacks, they are left out: sbuild then tries, and its
# build fails, saying why.
#
# The packages are fetched first, under a lock on the directory packages,
# which holds those that the run's other tarballs fetched, and where those
# fetched are left: tarballs made at once fetch none twice.
#
#   install-build-depends.sh ROOT
# shellcheck disable=SC2154 # packages and host are in the environment that testbed.sh gives it
set -eu
root=$1
# install [OPTION]: installs, with apt's OPTION.
install() {
	chroot "$root" apt-get -y --no-install-recommends "$@" satisfy \
		"fakeroot${host:+, crossbuild-essential-$host, libc-dev:$host, libstdc++-dev:$host}"
	chroot "$root" apt-get -y --no-install-recommends "$@" build-dep ${host:+-a "$host" -P cross,nocheck} \
		/tmp/build-depends.dsc || :
}
archives=$root/var/cache/apt/archives
mkdir -p "$archives"
exec 3<"$packages"
flock 3
for deb in "$packages"/*.deb; do
	[ ! -f "$deb" ] || ln "$deb" "$archives/"
done
install --download-only
for deb in "$archives"/*.deb; do
	[ ! -f "$deb" ] || [ -f "$packages/${deb##*/}" ] || ln "$deb" "$packages/"
done
exec 3<&-
install
