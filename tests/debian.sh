#!/bin/sh
# Makes the Debian packages from copies of the source tree in two
# directories, the second time with DEB_BUILD_OPTIONS=nocheck, and checks
# them: the build ran the behaviour cases, or none with nocheck; it compiled
# with no -Werror of ours; the two packages are the same bytes; lintian has
# nothing to say; the package holds the files it should; the program in it
# passes the cases and starts at no more than 1.05 times the instructions of
# /bin/true; and its manual page renders without a warning, with the
# project's version in its footer. The first build's packages are left in
# OUTPUT-DIR.
#
#   debian.sh SOURCE-DIR BUILD-DIR VERSION VALGRIND OUTPUT-DIR
set -eu
source_dir=$1 build_dir=$2 version=$3 valgrind=$4 output=$5
tests=$(dirname "$0")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$tests/check.sh"

# build DIRECTORY [DEB_BUILD_OPTIONS]: makes the packages from a copy of the
# source tree in DIRECTORY/negative-count; they land in DIRECTORY.
build() {
	tree=$1/negative-count
	rm -rf "$1"
	mkdir -p "$tree"
	# The build tree under test stays out, where it lies in the source tree.
	tar -C "$source_dir" --exclude=./.git --exclude=./build \
		--exclude="./${build_dir#"$source_dir"/}" -cf - . | tar -C "$tree" -xf -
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

ran_the_cases() { grep -Eq ' passed, 0 failed$' "$1"; }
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
