#!/bin/sh
# Makes the Debian packages twice, from a copy of the source tree in a
# directory of an unusual name, the second time with DEB_BUILD_OPTIONS=nocheck,
# and checks them: the build ran behaviour cases, or none with nocheck; it
# compiled with no -Werror of ours; the two packages are the same bytes;
# lintian has nothing to say but what debian/source/lintian-overrides
# accepts; the package holds the files it should, its manual page as it is
# in the source tree, and has the fields it should; its program has the
# protections of Debian's hardening flags, passes the cases, needs no
# library but the C library, makes no system call that it has no need of,
# and starts at no more than PERCENT percent of the instructions of
# /bin/true. The first build's packages, and the tree it built them in,
# negative-count, are left in OUTPUT-DIR, and nothing of an earlier run's.
#
# The packages are built as Debian's builders build them, with none of the
# caller's environment: no compiler or linker flags exported for other
# builds, and no other options.
#
#   deb.sh source=SOURCE-DIR build=BUILD-DIR version=VERSION valgrind=VALGRIND strace=STRACE
#       readelf=READELF percent=PERCENT output=OUTPUT-DIR
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"
. "$lib/source.sh"
. "$lib/debian-release.sh"
# Run by a build of the package, it builds none inside it, which would run
# it again, and so on for ever.
[ -z "${NEGATIVE_COUNT_PACKAGE_BUILD-}" ] || skip_ 'a build of the package runs it, which builds no other inside itself'
rm -rf "$output"

# lintian_tags OUTPUT: the tags in OUTPUT, lintian's, that the packages do
# not accept: every line but an overridden tag (O:), its reason (N:), and
# what a lintian older than the releases that give some of the accepted
# tags says of the overrides file, which is no tag of the packages: it
# knows those tags not, and finds the others unused. Fails where OUTPUT
# shows no sign that lintian read the overrides.
overrides=' \[debian/source/lintian-overrides[]:]'
lintian_tags() {
	grep -v -e '^[NO]: ' -e "$overrides" "$1" || :
	grep -Eq -e '^O: ' -e "$overrides" "$1"
}
# The judge, on lines that lintian 2.116 and 2.143 have shown: those marked
# tag are tags of the packages, and it must keep them, and no other.
while read -r kept line; do
	echo "$line" >>"$tmp/sample"
	[ "$kept" = - ] || echo "$line" >>"$tmp/sample-tags"
done <<'LINES'
-   N: Debian 12's lintian knows no Standards-Version later than 4.6.2.
-   O: negative-count source: out-of-date-standards-version 4.6.2 (released 2022-12-01) (current is 4.7.2)
-   E: negative-count source: alien-tag redundant-priority-optional-field [debian/source/lintian-overrides:9]
-   I: negative-count source: unused-override package-uses-old-debhelper-compat-version  [debian/source/lintian-overrides:7]
-   W: negative-count source: duplicate-override-context (lines 11 9) [debian/source/lintian-overrides]
tag E: negative-count source: source-is-missing [obj-x86_64-linux-gnu/negative-count]
tag W: negative-count: no-manual-page [usr/bin/negative-count]
tag I: negative-count source: out-of-date-standards-version 4.6.2 (released 2022-12-01) (current is 4.7.2)
LINES
lintian_tags "$tmp/sample" >"$tmp/sample-judged"
check "it tells lintian's tags from what it says of the overrides, in a sample" \
	diff "$tmp/sample-tags" "$tmp/sample-judged"
grep -v -e '^[NO]: ' -e "$overrides" "$tmp/sample" >"$tmp/sample-unread"
check 'it takes output that shows no overrides for a lintian that read none' \
	eval '! lintian_tags "$tmp/sample-unread" >/dev/null'

# build DIRECTORY [DEB_BUILD_OPTIONS]: makes the packages from a copy of the
# source tree in DIRECTORY/negative-count; they land in DIRECTORY.
build() {
	tree=$1/negative-count
	rm -rf "$1"
	copy_source "$source" "$build" "$tree"
	(cd "$tree" && logged "$1.log" env -i PATH="$PATH" ${TMPDIR:+TMPDIR="$TMPDIR"} LC_ALL=C.UTF-8 \
		DEB_BUILD_OPTIONS="${2-}" dpkg-buildpackage -us -uc) ||
		fatal_ "dpkg-buildpackage${2:+, with $2,} makes the packages"
}
# The packages checked are made in a directory of an unusual name, then left
# in OUTPUT-DIR.
packages=$tmp/$unusual_directory
build "$packages"
build "$tmp/nocheck" nocheck

deb=negative-count_${version}_$architecture.deb
if [ ! -f "$packages/$deb" ]; then
	ls "$packages"
	fatal_ "it makes $deb, among the packages above"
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

# lintian mangles a path beyond ASCII that it is given, so it is given none,
# and it leaves temporary files behind, so it makes them in a directory of
# /tmp of this test's, whatever TMPDIR's path is.
fresh_directory /tmp/negative-count-lintian 8
lintian_tmp=$directory
cleanup_() { remove_tree "$lintian_tmp"; }
lintian_is_silent() {
	(cd "$packages" && TMPDIR=$lintian_tmp lintian --pedantic --display-info --show-overrides ./*.changes) \
		>"$tmp/lintian" 2>"$tmp/lintian-errors" || :
	if ! lintian_tags "$tmp/lintian" >"$tmp/tags" || [ -s "$tmp/tags" ]; then
		cat "$tmp/tags" "$tmp/lintian-errors"
		return 1
	fi
}
check 'lintian --pedantic has nothing to say of the source and binary packages but what they override' \
	lintian_is_silent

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
check 'its manual page is the one in the source tree' \
	eval 'gzip -dc "$root/usr/share/man/man1/negative-count.1.gz" | cmp -s - "$source/negative-count.1"'

# The fields that apt and users go by. The C library's version is the one
# that the program's symbols need, which the release and architecture say.
for field in Package Architecture Multi-Arch Depends Section Priority; do
	echo "$field: $(dpkg-deb -f "$packages/$deb" "$field")"
done | sed 's/^\(Depends: libc6 (>= \)[0-9][0-9.]*)$/\1VERSION)/' >"$tmp/fields"
cat >"$tmp/want" <<FIELDS
Package: negative-count
Architecture: $architecture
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
g++ $(flags CPPFLAGS) $(flags CXXFLAGS) $(flags LDFLAGS) -o "$tmp/by-hand" "$source/main.cpp"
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
check 'it needs no library but the C library' sh "$tests/libraries.sh" readelf="$readelf" program="$program"
check 'it makes no system call that it has no need of' sh "$tests/system-calls.sh" strace="$strace" \
	program="$program"
check "it starts at no more than $percent percent of the instructions of /bin/true" \
	sh "$tests/start-up.sh" valgrind="$valgrind" percent="$percent" program="$program"

mkdir "$output"
mv "$packages"/negative-count "$packages"/negative-count[_-]* "$output"
Exit
