#!/bin/sh
# Configures, builds and tests the project as a CMake user would, with no
# preset: with each generator, in the build type TYPE (none, for no build
# type), each time in a new build tree. The source tree is a copy that
# nobody may write, as a distribution's build or a shared checkout has it,
# in a directory of an unusual name where the build trees lie too; it must
# be left as it was. These runs leave out the tests labelled
# configuration-independent, which give the same whatever the
# configuration. The generators build a build type alike: a program that is
# the same bytes as one built and checked before it here is not run under
# valgrind, rebuilt or read for its libraries again, as those checks would
# see the same bytes; every other test runs in every tree.
#
#   configurations.sh CMAKE CTEST SOURCE-DIR BUILD-DIR TYPE
set -eu
. "$(dirname "$0")/supervised.sh"
cmake=$1 ctest=$2 source_dir=$3 build_dir=$4 type=$5
[ "$type" != none ] || type=
. "$(dirname "$0")/source.sh"

# logged LOG COMMAND...: runs COMMAND with its output added to LOG, which is
# shown if it fails.
logged() {
	log=$1
	shift
	"$@" >>"$log" 2>&1 || {
		cat "$log"
		return 1
	}
}

# listing DIRECTORY: every file in DIRECTORY, with its mode and checksum.
listing() {
	(cd "$1" && find . -exec stat -c '%A %n' {} + | sort && find . -type f -exec cksum {} + | sort)
}
place=$tmp/$unusual_directory
sources=$place/source
copy_source "$source_dir" "$build_dir" "$sources"
chmod -R a-w "$sources"
listing "$sources" >"$tmp/sources-before"

# The first program to pass every test is the one the others are compared with.
checked=
failed=0
for generator in 'Unix Makefiles' Ninja 'Ninja Multi-Config'; do
	build=$place/$(echo "$generator" | tr ' ' -)
	case $generator in
	*Multi-Config)
		if [ -z "$type" ]; then
			echo "left out: $generator, no build type: a multi-config build tree is built and" \
				'tested one of its build types at a time, as in the other configurations.* tests'
			continue
		fi
		program=$build/$type/negative-count
		;;
	*) program=$build/negative-count ;;
	esac
	name="$generator, ${type:-no build type}"
	if ! logged "$build.log" "$cmake" -S "$sources" -B "$build" -G "$generator" \
		${type:+-DCMAKE_BUILD_TYPE="$type"} ||
		! logged "$build.log" "$cmake" --build "$build" ${type:+--config "$type"}; then
		echo "FAIL: $name: it does not build"
		failed=1
		continue
	fi
	left_out=
	same=
	if [ -n "$checked" ] && cmp -s "$checked" "$program"; then
		left_out='^(cases\.memcheck|reproducible|start-up|libraries)$'
		same=" (the same bytes as $checked_as: run under valgrind, rebuilt and its libraries read there)"
	fi
	if logged "$build.log" "$ctest" --test-dir "$build" ${type:+-C "$type"} --output-on-failure \
		--no-tests=error -LE '^configuration-independent$' ${left_out:+-E "$left_out"}; then
		echo "ok: $name$same"
		[ -n "$checked" ] || checked=$program checked_as=$name
	else
		echo "FAIL: $name$same"
		failed=1
	fi
done

listing "$sources" >"$tmp/sources-after"
if diff "$tmp/sources-before" "$tmp/sources-after"; then
	echo 'ok: the source tree is left as it was'
else
	echo 'FAIL: the source tree is left as it was'
	failed=1
fi
exit "$failed"
