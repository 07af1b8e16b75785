#!/bin/sh
# Runs the package's own tests, debian/tests, on DEB with autopkgtest, in a
# testbed of their own: a throwaway system of this machine's release and
# architecture, unpacked from a tarball into a user namespace, in which
# autopkgtest installs the package. Nothing is installed on this machine,
# and anyone with subordinate ids may run it.
#
# The tarball is kept where sbuild keeps its own, in
# ${XDG_CACHE_HOME:-~/.cache}/sbuild, for sbuild to use too; where there is
# none, mmdebstrap makes it, from the mirror that apt uses here. BUILT-TREE
# is a source tree that the package was built in, which autopkgtest then
# takes the tests from without building them again: it is copied without
# its git history and its build/.
#
# Stopped by SIGINT, SIGTERM or SIGHUP, it removes what it made and ends by
# that signal. What a run that could not do so left (SIGKILL, a power cut),
# a testbed or an unfinished tarball, the next run removes, saying so.
#
# Without user namespaces or subordinate ids, or where the tarball is
# missing and cannot be made, it is not run: skipped, or failed where CI is
# set. Given --why-not, it only says what keeps it from running here, if
# anything does.
#
#   autopkgtest.sh DEB BUILT-TREE | --why-not
set -eu
. "$(dirname "$0")/supervised.sh"
export LC_ALL=C TZ=UTC0
# The testbed's own users must read what it is made of, whatever the
# caller's umask: under 077, none of them may open /dev/null.
umask 022
tests=$(dirname "$0")
. "$tests/subordinate-ids.sh"

release=$(. /etc/os-release && echo "${VERSION_CODENAME-}")
architecture=$(dpkg --print-architecture)
cache=${XDG_CACHE_HOME:-${HOME:-}/.cache}/sbuild

# find_tarball: sets tarball to the one in the cache, if there is one.
find_tarball() {
	for tarball in "$cache/$release-$architecture".t*; do
		[ ! -f "$tarball" ] || return 0
	done
	return 1
}
# can_make DIRECTORY: whether this user may write in DIRECTORY, or make it.
can_make() {
	directory=$1
	while [ ! -e "$directory" ]; do
		directory=$(dirname "$directory")
	done
	[ -d "$directory" ] && [ -w "$directory" ]
}

why_not() {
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
	elif [ -z "${XDG_CACHE_HOME-}${HOME-}" ]; then
		echo 'neither XDG_CACHE_HOME nor HOME is set, to keep the tarball of the testbed in'
	elif ! find_tarball && ! can_make "$cache"; then
		user=$(id -un)
		echo "there is no tarball of $release for the testbed in $cache, and $user cannot write" \
			"there to make one: set XDG_CACHE_HOME to a directory that $user can write"
	fi
}
if [ "${1-}" = --why-not ]; then
	why_not
	exit 0
fi
if [ $# != 2 ]; then
	echo 'usage: autopkgtest.sh DEB BUILT-TREE | --why-not' >&2
	exit 2
fi
deb=$1 tree=$2
reason=$(why_not)
[ -f "$deb" ] || reason="no $deb"
[ -f "$tree/debian/files" ] || reason="no $tree/debian/files: the package was not built in $tree"
[ -z "$reason" ] || exec sh "$tests/not-run.sh" "$reason"
. "$tests/source.sh"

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
partial= work=
clean_up() {
	[ -z "$partial" ] || remove "$partial"
	[ -z "$work" ] || remove "$work"
	remove_tmp
}
trap clean_up EXIT

# lock FD WAITING: takes the lock on what FD is open on, saying WAITING
# where another run holds it, until that run ends.
lock() {
	flock -n "$1" && return
	echo "$2"
	flock "$1"
}

# This run's work lies in a directory of /tmp that the run holds a lock on
# until it ends, so that a later run finds and removes it where this one was
# killed. Not in TMPDIR: autopkgtest takes the testbed's path apart at white
# space, and mmdebstrap builds its system as a subordinate user, who must
# reach it there.
exec 6</tmp
flock 6
for left in /tmp/negative-count-autopkgtest.*; do
	if [ -O "$left" ] && flock -n "$left" true; then
		echo "removing $left, which a stopped package test left"
		remove "$left"
	fi
done
work=$(mktemp -d /tmp/negative-count-autopkgtest.XXXXXX)
chmod 755 "$work"
exec 9<"$work"
flock 9
exec 6<&-

# The tarball: the one there is, else a new one, written beside it under
# another name and renamed into place whole.
make_tarball() {
	for left in "$cache/$release-$architecture.partial-"*; do
		[ -d "$left" ] || continue
		echo "removing $left, a tarball that a stopped run left unfinished"
		remove "$left"
	done
	partial=$(mktemp -d "$cache/$release-$architecture.partial-XXXXXX")
	tarball=$cache/$release-$architecture.tar
	mirror=$(apt-get indextargets --format '$(REPO_URI)' "Codename: $release" 'Identifier: Packages' | head -n 1)
	echo "making $tarball, a system of $release for the testbed, with mmdebstrap from" \
		"${mirror:-its own default mirror, as apt here has none for $release}"
	# The apt that mmdebstrap runs reaches the mirror as apt does here: by
	# the same proxies, taking an expired Release file where apt takes one.
	set --
	while IFS= read -r option; do
		[ -z "$option" ] || set -- "$@" --aptopt="$option"
	done <<OPTIONS
$(apt-config dump Acquire::Check-Valid-Until Acquire::http::Proxy Acquire::https::Proxy)
OPTIONS
	# mmdebstrap gives apt a descriptor by its number, which the shell that
	# apt hands it to reads as one digit: it gets none of this script's. The
	# testbed keeps no package lists, so what the tests depend on is in it
	# already: bsdutils, for script(1), is essential no more after Debian 12.
	mkdir -m 1777 "$work/mmdebstrap"
	if ! env TMPDIR="$work/mmdebstrap" mmdebstrap --mode=unshare --variant=apt \
		--include=apt-utils,bsdutils "$@" "$release" "$partial/tarball.tar" $mirror \
		>"$work/mmdebstrap.log" 2>&1 7<&- 9<&-; then
		cat "$work/mmdebstrap.log"
		sh "$tests/not-run.sh" "mmdebstrap could not make $tarball, as it says above" || exit
	fi
	mv "$partial/tarball.tar" "$tarball"
	remove "$partial"
	partial=
}
if ! find_tarball; then
	mkdir -p "$cache"
	exec 7<"$cache"
	lock 7 "waiting for another run to make the tarball of $release in $cache"
	find_tarball || make_tarball
	exec 7<&-
fi

# autopkgtest's runner takes the tarball's path apart at white space: it
# gets one in the run's directory.
ln -s "$tarball" "$work/${tarball##*/}"
copy_source "$tree" "$tree/build" "$work/source"
status=0
env TMPDIR="$work" autopkgtest --output-dir "$work/output" "$deb" "$work/source" -- \
	unshare --tarball "$work/${tarball##*/}" --unpack-dir "$work/testbed" >"$work/log" 2>&1 || status=$?
# autopkgtest's PASS says only that the test's command exited with 0: the
# cases' own summary says that they ran, every row of them.
if [ "$status" = 0 ] && grep -Eq '^command1 +PASS$' "$work/log" &&
	grep -Eq '^[1-9][0-9]* passed, 0 failed, 0 not run$' "$work/log"; then
	echo "ok: autopkgtest passes, running every case, in a testbed of $release made from $tarball"
else
	echo 'FAIL: autopkgtest passes, running every case'
	cat "$work/log"
	if grep -q '^badpkg: Test dependencies are unsatisfiable' "$work/log"; then
		echo "$tarball lacks a package that the tests depend on, and has no package lists to" \
			'fetch it by: remove it, and this test makes one that has it'
	fi
	exit 1
fi
