#!/bin/sh
# Makes the source package of SOURCE-DIR, a copy of it without its git
# history and its build trees, BUILD-DIR among them, and builds it as
# Debian's builders build it: with sbuild, in a testbed (see lib/testbed.sh)
# that holds what Debian's builders hold, the essential packages,
# build-essential and apt, and what sbuild installs for the package, its
# Build-Depends, so that one left out fails the build. The build runs the
# behaviour cases, and must say that they all passed, with no compiler or
# linker flags in its environment.
#
# Given host, it cross-builds the package for HOST, another architecture of
# this release, as Debian cross-builds packages, which runs no cases; the
# program must then be HOST's, as GNU-TYPE-readelf reads it, and pass the
# cases under qemu-QEMU.
#
#   clean-build.sh source=SOURCE-DIR build=BUILD-DIR [host=HOST gnu_type=GNU-TYPE qemu=QEMU]
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"
. "$lib/testbed.sh"
. "$lib/source.sh"
if [ -n "$host" ] && { [ -z "$gnu_type" ] || [ -z "$qemu" ]; }; then
	framework_failure_ "usage: $usage"
fi
reason=$(testbed_why_not)
[ -z "$reason" ] || skip_ "$reason"

start_work
make_source_package "$source" "$build"
use_build_tarball "$source_package"
# sbuild reads no configuration of the caller's, such as a ~/.sbuildrc that
# has it run lintian or autopkgtest too: its own is Perl, which must end
# true.
echo '1;' >"$work/sbuildrc"
mkdir "$work/packages"
# The tarball holds what the build needs, and no package lists: sbuild
# fetches none, and a build dependency that the tarball lacks fails the
# build, apt saying that it is not installable.
status=0
in_testbed_environment env SBUILD_CONFIG="$work/sbuildrc" sbuild --chroot-mode=unshare --chroot="$link" \
	--dist="$release" ${host:+--host="$host"} --no-apt-update --no-apt-upgrade --no-apt-distupgrade \
	--no-run-lintian --no-run-piuparts --no-run-autopkgtest --build-dir="$work/packages" \
	"$dsc" >"$work/log" 2>&1 </dev/null || status=$?
package=$(sed -n 's/^Source: //p' "$dsc")_$(sed -n 's/^Version: //p' "$dsc")_${host:-$architecture}
deb=$work/packages/$package.deb
# sbuild writes the build's own log beside the packages.
log=$work/packages/$package.build
built="sbuild builds ${dsc##*/}${host:+ for $host} in a testbed of $release made from $tarball"
if [ "$status" != 0 ] || [ ! -f "$deb" ]; then
	cat "$work/log"
	[ ! -f "$log" ] || cat "$log"
	# What failed, as the log says it, which names a tool left out.
	[ ! -f "$log" ] || grep -E "Can't exec|: not found|: error:|^E: " "$log" | tail -n 5 | sed 's/^/  /'
	fatal_ "$built"
fi
pass_ "$built"

# The build's environment, as sbuild shows it, holds no compiler or linker
# flags: Debian's builders export none.
no_flags() {
	sed -n '/^User Environment$/,/^dpkg-buildpackage$/p' "$log" >"$work/environment"
	grep -q '^PATH=' "$work/environment" && ! grep -E '^[A-Z]*FLAGS=' "$work/environment"
}
check "the build's environment has no compiler or linker flags${CXXFLAGS:+, such as those exported here}" no_flags
if [ -z "$host" ]; then
	check 'the build ran the behaviour cases, every row' ran_every_case "$log"
	Exit
fi
dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/negative-count
check "the package is for $host" test "$(dpkg-deb -f "$deb" Architecture)" = "$host"
# machine FILE: the class, machine and flags of the ELF file FILE.
machine() { "$gnu_type-readelf" -h "$1" | sed -n 's/^ *\(Class\|Machine\|Flags\): *//p' | paste -sd ' ' -; }
check "its program is $host's, as $gnu_type-g++'s C library: $(machine "$program")" \
	test "$(machine "$program")" = "$(machine "/usr/$gnu_type/lib/libc.so.6")"
. "$lib/qemu.sh"
check "its program passes the cases under qemu-$qemu" run_cases_under_qemu "$gnu_type" "$qemu" "$program" "$work"
check "it needs no library but the C library" sh "$tests/libraries.sh" readelf="$gnu_type-readelf" program="$program"
Exit
