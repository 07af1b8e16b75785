#!/bin/sh
# Runs the package's own tests, debian/tests, with autopkgtest, on the
# package that was built in BUILT-TREE, a source tree, and that lies beside
# it, as dpkg-buildpackage leaves it, in a testbed of their own (see
# lib/testbed.sh), in which autopkgtest installs the package. autopkgtest
# takes the tests from BUILT-TREE without building them again: it is copied
# without its git history and its build/, and the package too, into the
# run's own directory, whose path autopkgtest can take.
#
# Without user namespaces or subordinate ids, or where the tarball is
# missing and cannot be made, it is not run.
#
#   autopkgtest.sh tree=BUILT-TREE
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"
. "$lib/testbed.sh"
reason=$(testbed_why_not)
# dpkg-buildpackage lists the packages that it made in debian/files.
deb=$(sed -n 's/^\(negative-count_[^ ]*\.deb\) .*/\1/p' "$tree/debian/files" 2>/dev/null || :)
deb=$(dirname "$tree")/$deb
[ -f "$deb" ] || reason="no $deb"
[ -f "$tree/debian/files" ] || reason="no $tree/debian/files: the package was not built in $tree"
[ -z "$reason" ] || skip_ "$reason"
. "$lib/source.sh"

start_work
use_tarball
copy_source "$tree" "$tree/build" "$work/source"
cp "$deb" "$work/"
status=0
in_testbed_environment autopkgtest --output-dir "$work/output" "$work/${deb##*/}" "$work/source" -- \
	unshare --tarball "$link" --unpack-dir "$work/testbed" >"$work/log" 2>&1 || status=$?
# autopkgtest's PASS says only that the test's command exited with 0: the
# cases' own summary says that they ran, every row of them.
if [ "$status" = 0 ] && grep -Eq '^command1 +PASS$' "$work/log" &&
	ran_every_case "$work/log"; then
	pass_ "autopkgtest passes, running every case, in a testbed of $release made from $tarball"
else
	cat "$work/log"
	fail_ 'autopkgtest passes, running every case'
	if grep -q '^badpkg: Test dependencies are unsatisfiable' "$work/log"; then
		echo "$tarball lacks a package that the tests depend on, and has no package lists to" \
			'fetch it by: remove it, and this test makes one that has it'
	fi
fi
Exit
