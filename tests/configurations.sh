#!/bin/sh
# Configures, builds and tests the project as a CMake user would, with no
# preset: with each generator, in the build type TYPE (none, for no build
# type), each time in a new build tree. The source tree is a copy that
# nobody may write, as a distribution's build or a shared checkout has it,
# in a directory of an unusual name where the build trees lie too; it must
# be left as it was.
#
# The first tree that fails ends the test, as a program that hangs would
# make each of them wait for its time limits.
#
# Each tree runs its own tests but those labelled configuration-independent,
# which give the same whatever the configuration, and these, which would see
# what was seen already:
# - for a program of the same bytes as PROGRAM, the build under test's, or
#   as one that passed in an earlier tree here, the tests of its bytes:
#   memcheck, start-up, system-calls, libraries and reproducible;
# - for a program of the same code, its bytes but for its debug information
#   and build ID, as the program of another build type that passed the
#   tests of its bytes in this run, whose code's checksum RECORDED holds,
#   those tests but reproducible, which reads the debug information too;
#   RECORD is where the checksum of the code of the first program here that
#   passes them is written, for such a test;
# - past the first tree, clang-tidy, which reads the compile commands: the
#   generators give them alike, and a multi-config tree's hold every build
#   type's, which the other configurations.* tests check.
#
#   configurations.sh cmake=CMAKE ctest=CTEST objcopy=OBJCOPY source=SOURCE-DIR build=BUILD-DIR
#       program=PROGRAM type=TYPE [record=RECORD] [recorded=RECORDED]
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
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

# code PROGRAM: the checksum of what of PROGRAM runs.
code() {
	"$objcopy" --strip-debug --remove-section=.note.gnu.build-id "$1" "$tmp/code" && cksum <"$tmp/code"
}
[ -z "$record" ] || rm -f "$record"

checked=$program checked_as='the build under test'
first=yes
for generator in 'Unix Makefiles' Ninja 'Ninja Multi-Config'; do
	tree=$place/$(echo "$generator" | tr ' ' -)
	case $generator in
	*Multi-Config)
		if [ -z "$type" ]; then
			echo "left out: $generator, no build type: a multi-config build tree is built and" \
				'tested one of its build types at a time, as in the other configurations.* tests'
			continue
		fi
		built=$tree/$type/negative-count
		;;
	*) built=$tree/negative-count ;;
	esac
	name="$generator, ${type:-no build type}"
	configure_and_build "$name: it builds" "$tree.log" "$tree" "$type" -S "$sources" -G "$generator" \
		${type:+-DCMAKE_BUILD_TYPE="$type"}
	left_out='' said=''
	if cmp -s "$checked" "$built"; then
		left_out='memcheck|start-up|system-calls|libraries|reproducible'
		said=" (the same bytes as $checked_as)"
	elif [ -f "$recorded" ] && [ "$(code "$built")" = "$(cat "$recorded")" ]; then
		left_out='memcheck|start-up|system-calls|libraries'
		said=' (the same code as a program of another build type, which passed the tests of its bytes)'
	fi
	[ -n "$first" ] || left_out="${left_out:+$left_out|}clang-tidy"
	first=
	if logged "$tree.log" "$ctest" --test-dir "$tree" ${type:+-C "$type"} --output-on-failure \
		--no-tests=error -LE '^configuration-independent$' \
		${left_out:+-E "^($left_out)\$"}; then
		pass_ "$name$said"
		if [ -z "$said" ]; then
			checked=$built checked_as=$name
			[ -z "$record" ] || [ -f "$record" ] || code "$built" >"$record"
		fi
	else
		fatal_ "$name$said"
	fi
done

listing "$sources" >"$tmp/sources-after"
check 'the source tree is left as it was' diff "$tmp/sources-before" "$tmp/sources-after"
Exit
