# shellcheck shell=sh disable=SC2034,SC2154 # sourced: its variables are set and used by what sources it
# Sourced by the scripts that work in a testbed: a throwaway system of this
# machine's release and architecture, unpacked from a tarball into a user
# namespace, where autopkgtest and sbuild install what they need, never on
# this machine, so that anyone with subordinate ids may run them.
#
# The tarball is kept where sbuild keeps its own, in
# ${XDG_CACHE_HOME:-~/.cache}/sbuild, for sbuild and autopkgtest alike (the
# user's home from the password file where HOME is not set);
# where there is none, mmdebstrap makes it, from the mirror that apt uses
# here, with what Debian's builders have: the essential packages,
# build-essential and apt.
#
# Each run works in a directory of /tmp, work, that it removes when it ends,
# however it ends; what a run that could not do so left (SIGKILL, a power
# cut), a testbed or an unfinished tarball, the next run removes, saying so.
# It defines the script's cleanup_.
#
# testbed_why_not: says what keeps a testbed from running here, if anything;
# it alone needs no harness (see why-no-testbed.sh).
# start_work: makes work.
# use_tarball: sets tarball to the tarball, made if need be, and link to a
# link to it in work, for the runners.
# use_build_tarball DSC: the same, for a tarball that holds what sbuild
# installs to build DSC, a source package, for host where that is set: its
# build dependencies, and for host, Debian's cross toolchain,
# crossbuild-essential-<host>, and its C and C++ libraries; sbuild would
# otherwise install them at every build, in most of the build's time. The
# tarball's name has a checksum of DSC's Build-Depends and Build-Conflicts:
# a package that names others, one left out, gets a tarball of its own.
# in_testbed_environment COMMAND...: runs COMMAND, dpkg-source, mmdebstrap,
# sbuild or autopkgtest, in the environment that they are given, below.
# The testbed's own users must read what it is made of, whatever the
# caller's umask: under 077, none of them may open /dev/null.
umask 022
. "$lib/subordinate-ids.sh"
. "$lib/debian-release.sh"

home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
cache=${XDG_CACHE_HOME:-$home/.cache}/sbuild
name=$release-$architecture dsc=''

# can_make DIRECTORY: whether this user may write in DIRECTORY, or make it.
can_make() {
	directory=$1
	while [ ! -e "$directory" ]; do
		directory=$(dirname "$directory")
	done
	[ -d "$directory" ] && [ -w "$directory" ]
}

testbed_why_not() {
	if ! said=$(unshare --user true 2>&1); then
		echo "this machine refuses the user namespaces that the testbed runs in (unshare: $said);" \
			'run the tests where they are allowed: outside a container or chroot, with the sysctl' \
			'user.max_user_namespaces above 0'
	elif ! said=$(unshare --map-auto --map-root-user true 2>&1); then
		user=$(id -un) range=$(unused_subordinate_ids)
		if lacks_subordinate_ids /etc/subuid "$user" || lacks_subordinate_ids /etc/subgid "$user"; then
			remedy="as root, give some with: usermod --add-subuids $range --add-subgids $range $user"
			[ "$user" != root ] || remedy='sh tests/setup.sh gives root some'
			echo "$user has no subordinate ids, which the testbed maps its users to; $remedy"
		else
			remedy=
			[ "$user" != root ] ||
				remedy="; sh tests/setup.sh puts root's first in /etc/subuid and /etc/subgid, where Debian 12's unshare looks"
			echo "unshare cannot map the subordinate ids of $user, which the testbed maps its users to:" \
				"$said$remedy"
		fi
	elif [ -z "$release" ]; then
		echo '/etc/os-release names no release, VERSION_CODENAME, to make the testbed of'
	elif [ -z "${XDG_CACHE_HOME-}$home" ]; then
		echo 'neither XDG_CACHE_HOME nor HOME is set, nor has this user a home, to keep the tarball of the testbed in'
	elif ! can_make "$cache" && ! has_tarballs; then
		cannot_make_tarball
	fi
}
# has_tarballs: whether the cache holds any tarball of this release.
has_tarballs() {
	for tarball in "$cache/$release-$architecture"*.tar; do
		[ ! -f "$tarball" ] || return 0
	done
	return 1
}
# cannot_make_tarball: says that this user cannot make a tarball.
cannot_make_tarball() {
	user=$(id -un)
	echo "$user cannot write in $cache, to make the tarballs of the testbeds there: set XDG_CACHE_HOME" \
		"to a directory that $user can write"
}
# remove PATH...: removes what the users of a testbed, or of the system that
# mmdebstrap builds, may own too: as root, they are the machine's own.
remove() {
	if [ "$(id -u)" = 0 ]; then
		rm -rf -- "$@"
	else
		unshare --map-auto --map-root-user rm -rf -- "$@"
	fi
}

# What this run made, removed when it ends, however it ends.
partial='' work=''
cleanup_() {
	[ -z "$partial" ] || remove "$partial"
	[ -z "$work" ] || remove "$work"
}

# make_tarball: makes the tarball, written beside where it goes under
# another name and renamed into place whole. A tarball of build
# dependencies replaces the others of its kind.
make_tarball() {
	# Under the lock on the cache, no other run makes a tarball: one that is
	# there unfinished is a stopped run's. (fresh_directory's own lock on
	# the cache would wait for this one.)
	for left in "$cache/$release-$architecture"*.partial-*; do
		[ -d "$left" ] || continue
		echo "removing $left, a tarball that a stopped run left unfinished"
		remove "$left"
	done
	partial=$(mktemp -d "$cache/$name.partial-XXXXXX")
	mirror=$(release_mirror)
	echo "making $tarball, a system of $release for the testbeds${dsc:+ with what ${dsc##*/} needs to build}" \
		"${host:+for $host }with mmdebstrap from" \
		"${mirror:-its own default mirror, as apt here has none for $release}"
	# The apt that mmdebstrap runs reaches the mirror as apt does here: by
	# the same proxies, taking an expired Release file where apt takes one.
	set --
	while IFS= read -r option; do
		[ -z "$option" ] || set -- "$@" --aptopt="$option"
	done <<OPTIONS
$(apt-config dump Acquire::Check-Valid-Until Acquire::http::Proxy Acquire::https::Proxy)
OPTIONS
	# What sbuild installs besides the build dependencies: fakeroot, and for
	# a cross build, the cross toolchain and the host's C and C++ libraries.
	# Where apt cannot install the build dependencies, as where the package
	# names one that the release lacks, the tarball is made without them:
	# sbuild then tries, and its build fails, saying why.
	if [ -n "$dsc" ]; then
		set -- "$@" --include=fakeroot${host:+,crossbuild-essential-$host} \
			${host:+--architectures="$architecture,$host"} \
			--customize-hook="upload $dsc /tmp/build-depends.dsc" \
			--customize-hook="chroot \"\$1\" apt-get build-dep -y --no-install-recommends${host:+ -a $host -P cross,nocheck} /tmp/build-depends.dsc || :" \
			${host:+--customize-hook="chroot \"\$1\" apt-get satisfy -y --no-install-recommends 'libc-dev:$host, libstdc++-dev:$host'"} \
			--customize-hook='rm "$1/tmp/build-depends.dsc"'
	fi
	# mmdebstrap gives apt a descriptor by its number, which the shell that
	# apt hands it to reads as one digit: it gets none of this script's. The
	# testbed keeps no package lists, so what the package's own tests depend
	# on is in it already: bsdutils, for script(1), is essential no more
	# after Debian 12.
	mkdir -m 1777 "$work/mmdebstrap"
	if ! in_testbed_environment env TMPDIR="$work/mmdebstrap" mmdebstrap --mode=unshare --variant=buildd \
		--include=apt-utils,bsdutils "$@" "$release" "$partial/tarball.tar" ${mirror:+"$mirror"} \
		>"$work/mmdebstrap.log" 2>&1 7<&- 8<&- 9<&-; then
		cat "$work/mmdebstrap.log"
		skip_ "mmdebstrap could not make $tarball, as it says above"
	fi
	mv "$partial/tarball.tar" "$tarball"
	remove "$partial"
	partial=
	# It replaces those of other build dependencies, and for host, the
	# tarball of the cross toolchain alone, which earlier tests made.
	if [ -n "$dsc" ]; then
		for old in "$cache/${name%-*}"-*.tar ${host:+"$cache/$release-$architecture-cross-$host.tar"}; do
			if [ "$old" != "$tarball" ] && [ -f "$old" ]; then
				echo "removing $old, which it replaces"
				rm -f "$old"
			fi
		done
	fi
}

# The runners get the caller's PATH and proxies, and nothing else of the
# caller's environment: sbuild passes CXXFLAGS, LDFLAGS and their kin, as
# a developer exports them for this machine's compiler, into the package
# build; autopkgtest passes LD_PRELOAD into the testbed's system, which has
# not the library; and sbuild's configuration fails on a quote in HOME. So
# HOME and TMPDIR are directories of work's.
in_testbed_environment() {
	env -i PATH="$PATH" HOME="$work/home" TMPDIR="$work" LC_ALL=C TZ=UTC0 ${http_proxy+http_proxy="$http_proxy"} \
		${https_proxy+https_proxy="$https_proxy"} ${no_proxy+no_proxy="$no_proxy"} "$@"
}

# start_work: the run's work lies in a directory of /tmp (see the harness's
# fresh_directory). Not in TMPDIR: autopkgtest and sbuild take the testbed's
# path apart at white space, and mmdebstrap builds its system as a
# subordinate user, who must reach it there.
start_work() {
	fresh_directory /tmp/negative-count-testbed 8 remove
	work=$directory
	chmod 755 "$work"
	mkdir "$work/home"
}

use_tarball() {
	dsc='' name=$release-$architecture
	link_tarball
}
use_build_tarball() {
	dsc=$1 host=${host-}
	name=$release-$architecture${host:+-cross-$host}-build-depends-$(grep -E '^Build-(Depends|Conflicts)' "$dsc" |
		cksum | cut -d ' ' -f 1)
	link_tarball
}
# link_tarball: the tarball of name, made if need be, and its link.
link_tarball() {
	tarball=$cache/$name.tar
	if [ ! -f "$tarball" ]; then
		can_make "$cache" || skip_ "there is no $tarball; $(cannot_make_tarball)"
		mkdir -p "$cache"
		exec 7<"$cache"
		lock 7 "waiting for another run to make a tarball of $release in $cache"
		[ -f "$tarball" ] || make_tarball
		exec 7<&-
	fi
	# The runners take the tarball's path apart at white space: they get
	# one in the run's directory, link.
	link=$work/${tarball##*/}
	ln -s "$tarball" "$link"
}
