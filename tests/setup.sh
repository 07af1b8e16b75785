#!/bin/sh
# Makes this machine ready to build negative-count and run all of its tests,
# or, given `build`, only to build and run it: installs the Debian packages
# they use where they are missing, the cross compilers for every other
# architecture that the release has a program for among them, and, for the
# tests, gives root subordinate ids for the package test's testbed and,
# where the kernel runs no 32-bit programs, has qemu run wine's. A package
# that this release of Debian does not have is named, and the tests that
# need it are not run.
# Silent when all is there. Run by anyone but root, it changes nothing: it
# says what is missing and stops.
#
#   setup.sh [build | tests]
set -eu
. "$(dirname "$0")/lib/harness.sh"

setting_up=${1:-tests}
case $setting_up in
build | tests) ;;
*)
	echo "usage: $usage" >&2
	exit 2
	;;
esac
# The packages of the tools that tests/tools lists for the build, and for
# the tests where they are set up too.
packages=$(awk -v setting_up="$setting_up" '/^(build|tests) / && ($1 == "build" || setting_up == "tests") {
	print $4 }' "$tests/tools" | sort -u | paste -sd ' ' -)
# Debian packages clang's sanitizer runtime apart from clang: the tests need
# it where the compiler that the build takes, as CXX names it or as c++, is
# a clang.
compiler=${CXX:-c++}
if [ "$setting_up" = tests ] && "$compiler" --version 2>/dev/null | grep -q clang; then
	clang_version=$("$compiler" -dumpversion)
	packages="$packages libclang-rt-${clang_version%%.*}-dev"
fi
this_command="sh tests/setup.sh${1:+ $1}"
. "$lib/machine-lock.sh"
. "$lib/subordinate-ids.sh"

# missing PACKAGE...: prints those of the packages that are not installed.
missing() {
	for package; do
		dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null |
			grep -qx 'install ok installed' || printf '%s ' "$package"
	done
}

# not_in_release PACKAGE...: prints those of the packages that apt's package
# lists know no version of; none where there are no lists yet, nor an i386
# one before dpkg has the i386 architecture.
not_in_release() {
	ls /var/lib/apt/lists/*_Packages >/dev/null 2>&1 || return 0
	for package; do
		case $package in
		*:i386) dpkg --print-foreign-architectures | grep -qx i386 || continue ;;
		esac
		apt-cache policy "$package" 2>/dev/null | grep -Eq '^ +Candidate: [^(]' ||
			printf '%s ' "$package"
	done
}

# need_root PROBLEM REMEDY: unless this is root, says what is wrong and how to
# put it right, and stops.
need_root() {
	[ "$(id -u)" = 0 ] && return
	printf 'setup.sh: %s\n%s\n' "$1" "$2" >&2
	exit 1
}

# quietly COMMAND...: runs COMMAND, under umask 022, so that what root
# installs is for every user to read; shows its output only if it fails,
# and then stops.
quietly() {
	: >"$tmp/log"
	(umask 022 && logged "$tmp/log" "$@" 8>&-) >&2 || exit 1
}

# has_i386 PACKAGE...: whether an i386 package is among them.
has_i386() {
	case " $* " in
	*':i386 '*) return 0 ;;
	*) return 1 ;;
	esac
}

# install PACKAGE...: those of them that this release has. Root first waits
# for any other run that changes the machine, then brings apt's package lists
# up to date, with dpkg's i386 architecture added if an i386 package is among
# them; apt and dpkg busy with other work are waited for too.
install() {
	if [ "$(id -u)" = 0 ]; then
		lock_machine "$this_command in $PWD"
		# shellcheck disable=SC2046 # package names are words
		set -- $(missing "$@")
		[ $# -gt 0 ] || return 0
		if has_i386 "$@" && ! dpkg --print-foreign-architectures | grep -qx i386; then
			quietly dpkg --add-architecture i386
		fi
		quietly apt-get update
	fi
	lacking=$(not_in_release "$@")
	if [ -n "$lacking" ]; then
		echo "setup.sh: this release of Debian has none of these packages:" \
			"${lacking% }; the tests that need them are not run" >&2
	fi
	# shellcheck disable=SC2046 # package names are words
	set -- $(for package; do
		case " $lacking " in *" $package "*) ;; *) printf '%s ' "$package" ;; esac
	done)
	[ $# -gt 0 ] || return 0
	add_i386=
	if has_i386 "$@"; then
		add_i386='dpkg --add-architecture i386 && '
	fi
	need_root "these packages are missing: $*" \
		"Run $this_command as root, or install them as root with:
  ${add_i386}apt-get update && apt-get install $*"
	echo "installing $*"
	apt_install "$@"
}
# apt_install ARGUMENT...: apt-get install, asking nothing, waiting for apt
# and dpkg busy with other work.
apt_install() {
	quietly env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
		-o DPkg::Lock::Timeout=600 "$@"
}

# The cross compilers for the other architectures that the release has a
# program for.
if [ "$setting_up" = tests ]; then
	packages="$packages $(sh "$lib/architectures.sh" | while read -r _ gnu_type _; do
		printf 'g++-%s ' "$(echo "$gnu_type" | tr _ -)"
	done)"
fi
# shellcheck disable=SC2046,SC2086 # package names are words
set -- $(missing $packages)
[ $# -eq 0 ] || install "$@"
[ "$setting_up" = tests ] || exit 0

# autopkgtest's testbed maps its users to the subordinate ids of whoever runs
# it: useradd gives some to every user it makes, but none to root. Root's
# come first in the files, as for root, Debian 12's unshare takes the first
# entry of any user that is named.
root_first() { head -n 1 "$1" 2>/dev/null | grep -Eq '^(root|0):'; }
if [ "$(id -u)" = 0 ] && ! { root_first /etc/subuid && root_first /etc/subgid; }; then
	lock_machine "$this_command in $PWD"
	range=$(unused_subordinate_ids)
	if lacks_subordinate_ids /etc/subuid root || lacks_subordinate_ids /etc/subgid root; then
		echo "setup.sh: giving root the subordinate ids $range, which no user has, for autopkgtest's testbeds"
	else
		echo "setup.sh: putting root's subordinate ids first in /etc/subuid and /etc/subgid," \
			"where Debian 12's unshare looks for them"
	fi
	for file in /etc/subuid /etc/subgid; do
		! root_first "$file" || continue
		entries=$(grep -E '^(root|0):' "$file" 2>/dev/null) || entries="root:${range%-*}:65536"
		{ echo "$entries"; grep -Ev '^(root|0):' "$file" 2>/dev/null || :; } >"$file.new"
		chmod 644 "$file.new"
		mv "$file.new" "$file"
	done
fi

# A kernel booted without 32-bit support: wine's 32-bit programs run under
# qemu.
. "$lib/kernel-without-32-bit.sh"
