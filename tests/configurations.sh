#!/bin/sh
# Configures, builds and tests the project as a CMake user would, with no
# preset: with each generator, in the build type TYPE (none, for no build
# type), each time in a new build tree. The source tree is a copy that
# nobody may write, as a distribution's build or a shared checkout has it,
# in a directory of an unusual name where the build trees lie too; it must
# be left as it was. These runs leave out the tests labelled
# configuration-independent, which give the same whatever the
# configuration, and the test of the harness, which the caller runs. The generators build a build type alike: a program that is
# the same bytes as one built and checked before it here is not run under
# valgrind, rebuilt or read for its libraries again, as those checks would
# see the same bytes; every other test runs in every tree.
#
#   configurations.sh cmake=CMAKE ctest=CTEST source=SOURCE-DIR build=BUILD-DIR type=TYPE
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
usage='configurations.sh cmake=CMAKE ctest=CTEST source=SOURCE-DIR build=BUILD-DIR type=TYPE'
. "$(dirname "$0")/lib/harness.sh"
[ "$type" != none ] || type=
. "$lib/source.sh"

# listing DIRECTORY: every file in DIRECTORY, with its mode and checksum.
listing() {
	(cd "$1" && find . -exec stat -c '%A %n' {} + | sort && find . -type f -exec cksum {} + | sort)
}
place=$tmp/$unusual_directory
sources=$place/source
copy_source "$source" "$build" "$sources"
chmod -R a-w "$sources"
listing "$sources" >"$tmp/sources-before"

# The first program to pass every test is the one the others are compared with.
checked=
for generator in 'Unix Makefiles' Ninja 'Ninja Multi-Config'; do
	tree=$place/$(echo "$generator" | tr ' ' -)
	case $generator in
	*Multi-Config)
		if [ -z "$type" ]; then
			echo "left out: $generator, no build type: a multi-config build tree is built and" \
				'tested one of its build types at a time, as in the other configurations.* tests'
			continue
		fi
		program=$tree/$type/negative-count
		;;
	*) program=$tree/negative-count ;;
	esac
	name="$generator, ${type:-no build type}"
	if ! logged "$tree.log" "$cmake" -S "$sources" -B "$tree" -G "$generator" \
		${type:+-DCMAKE_BUILD_TYPE="$type"} ||
		! logged "$tree.log" "$cmake" --build "$tree" ${type:+--config "$type"}; then
		fail_ "$name: it does not build"
		continue
	fi
	left_out=
	same=
	if [ -n "$checked" ] && cmp -s "$checked" "$program"; then
		left_out='^(memcheck|reproducible|start-up|libraries)$'
		same=" (the same bytes as $checked_as: run under valgrind, rebuilt and its libraries read there)"
	fi
	if logged "$tree.log" "$ctest" --test-dir "$tree" ${type:+-C "$type"} --output-on-failure \
		--no-tests=error -LE '^configuration-independent$' --fixture-exclude-setup '^harness$' \
		${left_out:+-E "$left_out"}; then
		pass_ "$name$same"
		[ -n "$checked" ] || checked=$program checked_as=$name
	else
		fail_ "$name$same"
	fi
done

listing "$sources" >"$tmp/sources-after"
check 'the source tree is left as it was' diff "$tmp/sources-before" "$tmp/sources-after"
Exit
