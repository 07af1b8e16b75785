#!/bin/sh
# Makes the Debian packages from copies of the source tree in two
# directories, the second time with DEB_BUILD_OPTIONS=nocheck, and checks
# them: the build ran behaviour cases, or none with nocheck; it compiled
# with no -Werror of ours; the two packages are the same bytes; lintian has
# nothing to say; the package holds the files it should; the program in it
# passes the cases and starts at no more than 1.05 times the instructions of
# /bin/true; and its manual page renders without a warning, with the
# project's version in its footer. The first build's packages are left in
# OUTPUT-DIR. Inside a package build, it refuses to run.
#
#   debian.sh SOURCE-DIR BUILD-DIR VERSION VALGRIND OUTPUT-DIR
set -eu
source_dir=$1 build_dir=$2 version=$3 valgrind=$4 output=$5
# Run by a package build's own tests, it would start another package build,
# whose tests would start another, without end.
if [ -n "${DEB_RULES_REQUIRES_ROOT-}" ]; then
	echo 'debian.sh: not run inside a package build: it would build the package again' >&2
	exit 1
fi
export LC_ALL=C TZ=UTC0
tests=$(dirname "$0")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$tests/check.sh"
. "$tests/source.sh"

# build DIRECTORY [DEB_BUILD_OPTIONS]: makes the packages from a copy of the
# source tree in DIRECTORY/negative-count; they land in DIRECTORY.
build() {
	tree=$1/negative-count
	rm -rf "$1"
	copy_source "$source_dir" "$build_dir" "$tree"
	if ! (cd "$tree" && DEB_BUILD_OPTIONS=${2-} dpkg-buildpackage -us -uc) >"$1.log" 2>&1; then
		cat "$1.log"
		exit 1
	fi
}
build "$output"
build "$tmp/nocheck" nocheck

deb=negative-count_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$output/$deb" ]; then
	echo "FAIL: no $deb; the packages made are:"
	ls "$output"
	exit 1
fi
check "made $deb twice, with and without the tests, the same bytes both times" \
	cmp "$output/$deb" "$tmp/nocheck/$deb"

ran_the_cases() { grep -Eq ' [1-9][0-9]* passed, 0 failed$' "$1"; }
ran_no_cases() { ! grep -q ' passed, ' "$1"; }
check 'the package build ran the behaviour cases' ran_the_cases "$output.log"
check 'with nocheck, it ran none' ran_no_cases "$tmp/nocheck.log"

compiled_without_werror() {
	grep -E -- ' -c [^ ]*main\.cpp$' "$output.log" >"$tmp/compile" &&
		! grep -E -- '-Werror( |$)' "$tmp/compile"
}
check 'it compiled main.cpp with no bare -Werror' compiled_without_werror

# As root, lintian warns of it; that alone is let through.
lintian_is_silent() {
	{ lintian --pedantic --display-info "$output"/*.changes 2>&1 || echo "lintian: exit status $?"; } |
		grep -vx 'running with root privileges is not recommended!' >"$tmp/lintian"
	cat "$tmp/lintian"
	[ ! -s "$tmp/lintian" ]
}
check 'lintian --pedantic has nothing to say of the source and binary packages' lintian_is_silent

root=$tmp/root
dpkg-deb -x "$output/$deb" "$root"
(cd "$root" && find . ! -type d | sort) >"$tmp/files"
cat >"$tmp/want" <<FILES
./usr/bin/negative-count
./usr/share/doc/negative-count/changelog.gz
./usr/share/doc/negative-count/copyright
./usr/share/man/man1/negative-count.1.gz
FILES
check 'the package holds the files it should' diff "$tmp/want" "$tmp/files"

program=$root/usr/bin/negative-count
check 'the packaged program passes the cases' sh "$tests/cases.sh" "$program"

instructions() {
	"$valgrind" --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
		sed -n 's/^==[0-9]*== Collected : //p'
}
baseline=$(instructions /bin/true)
cost=$(instructions "$program")
check "start-up: $cost instructions, /bin/true $baseline; at most 1.05 times" \
	test "$((cost * 100))" -le "$((baseline * 105))"

manual_renders_cleanly() {
	LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/negative-count.1.gz" \
		>"$tmp/manual" 2>"$tmp/warnings"
	cat "$tmp/warnings"
	[ ! -s "$tmp/warnings" ] &&
		grep -qx '  *Avem 3 numere negative' "$tmp/manual" &&
		grep -qx 'EXIT STATUS' "$tmp/manual" &&
		grep -Eqx "negative-count $version  .*  negative-count $version" "$tmp/manual"
}
check "the manual page renders without a warning, with the output, the exit status and version $version" \
	manual_renders_cleanly
exit "$failed"
