#!/bin/sh
# Makes the Debian packages twice, from a copy of the source tree in a
# directory of an unusual name, the second time with DEB_BUILD_OPTIONS=nocheck,
# and checks them: the build ran behaviour cases, or none with nocheck; it
# compiled with no -Werror of ours; the two packages are the same bytes;
# lintian has nothing to say of a fault; the package holds the files it
# should; the program in it passes the cases, needs no library but the C
# library, makes no system call that it has no need of, and starts at no
# more than 1.05 times the instructions of /bin/true; and its manual page renders without a warning, with the
# project's version at the start of its footer. The first build's packages,
# and the tree it built them in, negative-count, are left in OUTPUT-DIR, and
# nothing of an earlier run's. Inside a package build, it refuses to run.
#
# The packages are built as Debian's builders build them, with none of the
# caller's environment: no compiler or linker flags exported for other
# builds, and no other options.
#
#   debian.sh SOURCE-DIR BUILD-DIR VERSION VALGRIND STRACE READELF OUTPUT-DIR
set -eu
. "$(dirname "$0")/supervised.sh"
source_dir=$1 build_dir=$2 version=$3 valgrind=$4 strace=$5 readelf=$6 output=$7
# Run by a package build's own tests, it would start another package build,
# whose tests would start another, without end.
if [ -n "${DEB_RULES_REQUIRES_ROOT-}" ]; then
	echo 'debian.sh: not run inside a package build: it would build the package again' >&2
	exit 1
fi
rm -rf "$output"
export LC_ALL=C TZ=UTC0
tests=$(dirname "$0")
. "$tests/check.sh"
. "$tests/source.sh"

# build DIRECTORY [DEB_BUILD_OPTIONS]: makes the packages from a copy of the
# source tree in DIRECTORY/negative-count; they land in DIRECTORY.
build() {
	tree=$1/negative-count
	rm -rf "$1"
	copy_source "$source_dir" "$build_dir" "$tree"
	if ! (cd "$tree" && env -i PATH="$PATH" ${TMPDIR:+TMPDIR="$TMPDIR"} LC_ALL=C.UTF-8 \
		DEB_BUILD_OPTIONS="${2-}" dpkg-buildpackage -us -uc) >"$1.log" 2>&1; then
		cat "$1.log"
		exit 1
	fi
}
# The packages checked are made in a directory of an unusual name, then left
# in OUTPUT-DIR.
packages=$tmp/$unusual_directory
build "$packages"
build "$tmp/nocheck" nocheck

deb=negative-count_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$packages/$deb" ]; then
	echo "FAIL: no $deb; the packages made are:"
	ls "$packages"
	exit 1
fi
check "made $deb twice, with and without the tests, the same bytes both times" \
	cmp "$packages/$deb" "$tmp/nocheck/$deb"

ran_no_cases() { ! grep -q ' passed, ' "$1"; }
check 'the package build ran the behaviour cases' ran_every_case "$packages.log"
check 'with nocheck, it ran none' ran_no_cases "$tmp/nocheck.log"

# The source's path, at the end of the line, is quoted where it has a space.
compiled_without_werror() {
	grep -E -- ' -c .*/main\.cpp"?$' "$packages.log" >"$tmp/compile" &&
		! grep -E -- '-Werror( |$)' "$tmp/compile"
}
check 'it compiled main.cpp with no bare -Werror' compiled_without_werror

# Let through: the warning that lintian gives root; and what a lintian newer
# than Debian 12's says of what Debian 12 needs: Standards-Version 4.6.2, the
# newest that its lintian knows; debhelper compat 13, as 14 is experimental
# there; Priority: optional, which its dpkg-genchanges and lintian want; and
# Rules-Requires-Root: no, which its dpkg does not take by default. lintian
# mangles a path beyond ASCII that it is given, so it is given none, and it
# leaves temporary files behind, so it makes them in a directory of /tmp of
# this test's, whatever TMPDIR's path is.
lintian_tmp=$(mktemp -d /tmp/negative-count-lintian.XXXXXX)
trap 'rm -rf "$lintian_tmp"; remove_tmp' EXIT
lintian_is_silent() {
	{ (cd "$packages" && TMPDIR=$lintian_tmp lintian --pedantic --display-info ./*.changes) 2>&1 ||
		echo "lintian: exit status $?"; } |
		grep -vx -e 'running with root privileges is not recommended!' \
			-e 'I: negative-count source: out-of-date-standards-version 4\.6\.2 (.*) (current is .*)' \
			-e 'P: negative-count source: package-uses-old-debhelper-compat-version 13' \
			-e 'P: negative-count source: redundant-priority-optional-field \[debian/control:[0-9]*\]' \
			-e 'P: negative-count source: redundant-rules-requires-root-no-field \[debian/control:[0-9]*\]' \
			>"$tmp/lintian"
	cat "$tmp/lintian"
	[ ! -s "$tmp/lintian" ]
}
check 'lintian --pedantic has nothing to say of the source and binary packages' lintian_is_silent

root=$tmp/root
dpkg-deb -x "$packages/$deb" "$root"
(cd "$root" && find . ! -type d | sort) >"$tmp/files"
cat >"$tmp/want" <<FILES
./usr/bin/negative-count
./usr/share/doc/negative-count/changelog.gz
./usr/share/doc/negative-count/copyright
./usr/share/man/man1/negative-count.1.gz
FILES
check 'the package holds the files it should' diff "$tmp/want" "$tmp/files"

# The fields that apt and users go by. The C library's version is the one
# that the program's symbols need, which the release and architecture say.
for field in Package Architecture Multi-Arch Depends Section Priority; do
	echo "$field: $(dpkg-deb -f "$packages/$deb" "$field")"
done | sed 's/^\(Depends: libc6 (>= \)[0-9][0-9.]*)$/\1VERSION)/' >"$tmp/fields"
cat >"$tmp/want" <<FIELDS
Package: negative-count
Architecture: $(dpkg --print-architecture)
Multi-Arch: foreign
Depends: libc6 (>= VERSION)
Section: utils
Priority: optional
FIELDS
check 'the package has the fields it should' diff "$tmp/want" "$tmp/fields"

program=$root/usr/bin/negative-count
# Every protection that hardening=+all gives on this release and
# architecture, as Debian's hardening-check finds it in main.cpp built by
# hand with the flags that dpkg-buildflags gives for it, must be in the
# packaged program: no flag of the package's own may take one away. The
# flags may ask for more than the toolchain gives: on Debian 13's amd64,
# no program is marked for control-flow protection, as the C library's
# start files are not.
protections() { hardening-check "$1" | sed -n 's/^ \(.*\): yes$/\1/p' | sort; }
flags() { env -i PATH="$PATH" DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
# shellcheck disable=SC2046 # the flags are words
g++ $(flags CPPFLAGS) $(flags CXXFLAGS) $(flags LDFLAGS) -o "$tmp/by-hand" "$source_dir/main.cpp"
protections "$tmp/by-hand" >"$tmp/given"
protections "$program" >"$tmp/found"
# keeps_protections: hardening-check finds some protections in the program
# built by hand, and each of them in the packaged one; a lost one is named.
keeps_protections() {
	comm -23 "$tmp/given" "$tmp/found" >"$tmp/lost"
	sed 's/^/  lost: /' "$tmp/lost"
	[ -s "$tmp/given" ] && [ ! -s "$tmp/lost" ]
}
check "it has what hardening=+all gives here: $(paste -sd , "$tmp/given" | sed 's/,/, /g')" keeps_protections
check 'the packaged program passes the cases' sh "$tests/cases.sh" "$program"
check 'it needs no library but the C library' sh "$tests/libraries.sh" "$readelf" "$program"
check 'it makes no system call that it has no need of' sh "$tests/system-calls.sh" "$strace" "$program"
check 'it starts at no more than 1.05 times the instructions of /bin/true' \
	sh "$tests/start-up.sh" "$valgrind" "$program"

manual_renders_cleanly() {
	LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/negative-count.1.gz" \
		>"$tmp/manual" 2>"$tmp/warnings"
	cat "$tmp/warnings"
	[ ! -s "$tmp/warnings" ] &&
		grep -qx '  *Avem 3 numere negative' "$tmp/manual" &&
		grep -qx 'EXIT STATUS' "$tmp/manual" &&
		tail -n 1 "$tmp/manual" | grep -q "^negative-count $version  "
}
check "the manual page renders without a warning, with the output, the exit status and version $version" \
	manual_renders_cleanly

mkdir "$output"
mv "$packages"/negative-count "$packages"/negative-count[_-]* "$output"
exit "$failed"
