# shellcheck shell=sh disable=SC2034,SC2154 # sourced: its variables are set and used by what sources it
# Sourced by the scripts that work in a testbed: a throwaway system of this
# machine's release and architecture, unpacked from a tarball into a user
# namespace, where autopkgtest and sbuild install what they need, never on
# this machine, so that anyone with subordinate ids may run them.
#
# The tarballs are kept where sbuild keeps its own, in
# ${XDG_CACHE_HOME:-~/.cache}/sbuild, for sbuild and autopkgtest alike (the
# user's home from the password file where HOME is not set). Where one is
# missing, it is made (see make_tarballs): the base, by mmdebstrap from the
# mirror that apt uses here, with what Debian's builders have, the essential
# packages, build-essential and apt; the others from the base.
#
# Each run works in a directory of its own, work (see start_work), that it
# removes when it ends, however it ends; what a run that could not do so
# left (SIGKILL, a power cut), a testbed or unfinished tarballs, the next
# run removes, saying so. It defines the script's cleanup_.
#
# testbed_why_not: says what keeps a testbed from running here, if anything;
# it alone needs no harness (see why-no-testbed.sh).
# start_work: makes work.
# make_source_package SOURCE-DIR BUILD-DIR: sets source_package to the .dsc
# of the source package of a copy of SOURCE-DIR (see copy_source, which the
# caller sources), made in work/source.
# tarball_for DSC HOST: the tarball that holds what sbuild installs to build
# DSC, a source package, for HOST, or natively where HOST is empty: its
# build dependencies, and for HOST, Debian's cross toolchain,
# crossbuild-essential-<host>, and its C and C++ libraries; sbuild would
# otherwise install them at every build, in most of the build's time. Its
# name has a checksum of DSC's Build-Depends and Build-Conflicts: a package
# that names others, one left out, gets a tarball of its own.
# make_tarballs DSC [HOST...]: makes the base, and for DSC, the tarball for
# each HOST, where they are missing.
# use_tarball: sets tarball to the base, made if need be, and link to a
# link to it in work, for the runners.
# use_build_tarball DSC: the same, for the tarball for DSC and host.
# in_testbed_environment COMMAND...: runs COMMAND, dpkg-source, mmdebstrap,
# sbuild or autopkgtest, in the environment that they are given, below.
# The testbed's own users must read what it is made of, whatever the
# caller's umask: under 077, none of them may open /dev/null.
umask 022
. "$lib/subordinate-ids.sh"
. "$lib/debian-release.sh"

home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
cache=${XDG_CACHE_HOME:-$home/.cache}/sbuild
base=$cache/$release-$architecture.tar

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
	printf '%s cannot write in %s, to make the tarballs of the testbeds there: set XDG_CACHE_HOME to %s\n' \
		"$user" "$cache" "a directory that $user can write"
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

# What this run made, removed when it ends, however it ends: once the
# tarballs being made, which a stop ends too, have ended.
partial='' work=''
cleanup_() {
	wait
	[ -z "$partial" ] || remove "$partial"
	[ -z "$work" ] || remove "$work"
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

# start_work: the run's work lies in a directory of its own (see the
# harness's fresh_directory) in /dev/shm, a file system in memory, where it
# has room for the testbeds of a run and of another at once, 4 GB, so that
# unpacking, installing and packing a system waits on no disk; else in
# /tmp. Not in TMPDIR: autopkgtest and sbuild take the testbed's path apart
# at white space, and mmdebstrap builds its system as a subordinate user,
# who must reach it there.
start_work() {
	room=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }') || :
	place=/tmp
	[ "${room:-0}" -lt 4000000 ] || place=/dev/shm
	fresh_directory "$place/negative-count-testbed" 8 remove
	work=$directory
	chmod 755 "$work"
	mkdir "$work/home"
}

make_source_package() {
	copy_source "$1" "$2" "$work/source/negative-count"
	(cd "$work/source" && logged "$work/source.log" in_testbed_environment dpkg-source --build negative-count) ||
		fatal_ 'dpkg-source makes the source package'
	source_package=$(echo "$work/source/"*.dsc)
}

tarball_for() {
	printf '%s\n' "$cache/$release-$architecture${2:+-cross-$2}-build-depends-$(grep -E '^Build-(Depends|Conflicts)' "$1" |
		cksum | cut -d ' ' -f 1).tar"
}
use_tarball() {
	tarball=$base
	[ -f "$tarball" ] || make_tarballs ''
	link_tarball
}
use_build_tarball() {
	tarball=$(tarball_for "$1" "${host-}")
	[ -f "$tarball" ] || make_tarballs "$1" "${host-}"
	dsc=$1
	link_tarball
}
# link_tarball: a link to tarball in work, link: the runners take the
# tarball's path apart at white space.
link_tarball() {
	link=$work/${tarball##*/}
	ln -s "$tarball" "$link"
}

# make_tarballs DSC [HOST...]: makes the base, base, where it is missing,
# and where DSC is given, for each HOST, or natively for an empty one, the
# tarball that holds what sbuild installs to build DSC, where it is
# missing: from the base, rather than from the mirror again, all at once
# (see install-build-depends.sh). Each is written beside where it goes
# under another name, and renamed into place whole. A tarball of build
# dependencies replaces the others of its kind.
make_tarballs() {
	dsc=$1 target=''
	shift
	can_make "$cache" || skip_ "there is no $tarball; $(cannot_make_tarball)"
	mkdir -p "$cache"
	exec 7<"$cache"
	lock 7 "waiting for another run to make the tarballs of $release in $cache"
	# Under the lock on the cache, no other run makes a tarball: one that is
	# there unfinished is a stopped run's. (fresh_directory's own lock on
	# the cache would wait for this one.)
	for left in "$cache/$release-$architecture"*.partial-*; do
		[ -d "$left" ] || continue
		printf 'removing %s, which a stopped run left unfinished\n' "$left"
		remove "$left"
	done
	partial=$(mktemp -d "$cache/$release-$architecture.partial-XXXXXX")
	# mmdebstrap's root is a subordinate user, who must write there too.
	mkdir -m 1777 "$work/mmdebstrap" "$work/packages"
	# What Debian's builders have, and what the package's own tests depend
	# on: the testbed keeps no package lists, and bsdutils, for script(1),
	# is essential no more after Debian 12.
	[ -f "$base" ] || run_mmdebstrap "$base" "a system of $release for the testbeds" --variant=buildd \
		--include=apt-utils,bsdutils || skip_ "mmdebstrap could not make $base, as it says above"
	# mmdebstrap's root may not read the cache: it reads a copy of the base.
	[ -z "$dsc" ] || cp "$base" "$work/base.tar"
	jobs=''
	for target in ${dsc:+"$@"}; do
		[ ! -f "$(tarball_for "$dsc" "$target")" ] || continue
		make_from_base &
		jobs="$jobs $!:$target"
	done
	for job in $jobs; do
		target=${job#*:} made=$(tarball_for "$dsc" "${job#*:}")
		wait "${job%%:*}" || skip_ "mmdebstrap could not make $made, as it says above"
		# It replaces those of other build dependencies, and for a cross
		# build, the tarball of the cross toolchain alone, which earlier
		# tests made.
		for old in "${made%-*}"-*.tar ${target:+"$cache/$release-$architecture-cross-$target.tar"}; do
			if [ "$old" != "$made" ] && [ -f "$old" ]; then
				printf 'removing %s, which it replaces\n' "$old"
				rm -f "$old"
			fi
		done
	done
	remove "$partial"
	partial=
	exec 7<&-
}
# make_from_base: makes the tarball for dsc and target from the base,
# unpacked but for what mmdebstrap has written for this run: the devices,
# the architectures and the sources. Run in the background, and stopped, it
# ends once mmdebstrap has ended, as cleanup_ waits for it to.
make_from_base() {
	trap 'exit 143' TERM
	run_mmdebstrap "$(tarball_for "$dsc" "$target")" \
		"the base with what ${dsc##*/} needs to build${target:+ for $target}" \
		--variant=custom ${target:+--architectures="$architecture,$target"} \
		--setup-hook='tar --exclude="./dev/*" --exclude=./var/lib/dpkg/arch --exclude=./etc/apt/sources.list \
			-C "$1" -xf "$base"' \
		--customize-hook="upload $dsc /tmp/build-depends.dsc" \
		--customize-hook='sh "$install_build_depends" "$1"' \
		--customize-hook='rm "$1/tmp/build-depends.dsc"'
}
# run_mmdebstrap TARBALL WHAT ARGUMENT...: makes TARBALL, WHAT, with
# mmdebstrap and ARGUMENTs, in partial, and renames it into place; where
# mmdebstrap fails, shows what it said, and fails.
run_mmdebstrap() {
	making=$1 what=$2
	shift 2
	mirror=$(release_mirror)
	printf 'making %s, %s, with mmdebstrap from %s\n' "$making" "$what" \
		"${mirror:-its own default mirror, as apt here has none for $release}"
	# The apt that mmdebstrap runs reaches the mirror as apt does here: by
	# the same proxies, taking an expired Release file where apt takes one.
	while IFS= read -r option; do
		[ -z "$option" ] || set -- "$@" --aptopt="$option"
	done <<OPTIONS
$(apt-config dump Acquire::Check-Valid-Until Acquire::http::Proxy Acquire::https::Proxy)
OPTIONS
	# mmdebstrap gives apt a descriptor by its number, which the shell that
	# apt hands it to reads as one digit: it gets none of this script's.
	if ! in_testbed_environment env TMPDIR="$work/mmdebstrap" base="$work/base.tar" packages="$work/packages" \
		host="$target" install_build_depends="$lib/install-build-depends.sh" mmdebstrap --mode=unshare "$@" \
		"$release" "$partial/${making##*/}" ${mirror:+"$mirror"} >"$work/${making##*/}.log" 2>&1 7<&- 8<&- 9<&-; then
		cat "$work/${making##*/}.log"
		return 1
	fi
	mv "$partial/${making##*/}" "$making"
}
