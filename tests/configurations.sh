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
. "$(dirname "$0")/temporary.sh"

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
	if ! logged "$build.log" "$cmake" -S "$source_dir" -B "$build" -G "$generator" \
		${type:+-DCMAKE_BUILD_TYPE="$type"} ||
		! logged "$build.log" "$cmake" --build "$build" ${type:+--config "$type"}; then
		echo "FAIL: $name: it does not build"
		failed=1
		continue
	fi
	left_out='configurations\..*|package'
	same=
	if [ -n "$checked" ] && cmp -s "$checked" "$program"; then
		left_out="$left_out|cases\\.memcheck|reproducible"
		same=" (the same bytes as $checked_as: run under valgrind and rebuilt there)"
	fi
	if logged "$build.log" "$ctest" --test-dir "$build" ${type:+-C "$type"} --output-on-failure \
		--no-tests=error -E "^($left_out)\$"; then
		echo "ok: $name$same"
		[ -n "$checked" ] || checked=$program checked_as=$name
	else
		echo "FAIL: $name$same"
		failed=1
	fi
done
exit "$failed"
