#!/bin/sh
# Configures, builds and tests the project as a CMake user would, with no
# preset: with each generator, in the build type TYPE (none, for no build
# type), each time in a new build tree. Those runs leave out these tests, and
# the Debian package's, whose build is the same whatever the configuration.
# The generators build a build type alike: a program that is the same bytes
# as one built and checked before it here is not run under valgrind or
# rebuilt again, as those checks would see the same bytes; every other test
# runs in every tree.
#
#   configurations.sh CMAKE CTEST SOURCE-DIR TYPE
set -eu
cmake=$1 ctest=$2 source_dir=$3 type=$4
[ "$type" != none ] || type=
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# builds_and_passes GENERATOR BUILD-TREE: configures and builds, then tests,
# leaving out the valgrind run and the rebuild where the program is the same
# bytes as the one checked, and saying so in BUILD-TREE.same.
builds_and_passes() {
	{
		"$cmake" -S "$source_dir" -B "$2" -G "$1" ${type:+-DCMAKE_BUILD_TYPE="$type"} &&
			"$cmake" --build "$2" ${type:+--config "$type"} &&
			left_out='configurations\..*|package' &&
			if [ -n "$checked" ] && cmp -s "$checked" "$program"; then
				echo "the same bytes as $checked_as" >"$2.same"
				left_out="$left_out|cases\\.memcheck|reproducible"
			fi &&
			"$ctest" --test-dir "$2" ${type:+-C "$type"} --output-on-failure --no-tests=error \
				-E "^($left_out)\$"
	} >"$2.log" 2>&1 || {
		cat "$2.log"
		return 1
	}
}

# The first program to pass every test is the one the others are compared with.
checked=
failed=0
for generator in 'Unix Makefiles' Ninja 'Ninja Multi-Config'; do
	build=$tmp/$(echo "$generator" | tr ' ' -)
	case $generator in
	# A multi-config build tree is tested one build type at a time.
	*Multi-Config)
		[ -n "$type" ] || continue
		program=$build/$type/negative-count
		;;
	*) program=$build/negative-count ;;
	esac
	name="$generator, ${type:-no build type}"
	if builds_and_passes "$generator" "$build"; then
		if [ -f "$build.same" ]; then
			echo "ok: $name ($(cat "$build.same"): run under valgrind and rebuilt there)"
		else
			echo "ok: $name"
			[ -n "$checked" ] || checked=$program checked_as=$name
		fi
	else
		echo "FAIL: $name"
		failed=1
	fi
done
exit "$failed"
