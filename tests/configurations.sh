#!/bin/sh
# Configures, builds and tests the project as a CMake user would, with no
# preset: with each generator and build type, each time in a new build tree.
# Those runs leave out this test, and the Debian package's, whose build is
# the same whatever the configuration.
#
#   configurations.sh CMAKE CTEST SOURCE-DIR
set -eu
cmake=$1 ctest=$2 source_dir=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
. "$(dirname "$0")/check.sh"

# builds_and_passes GENERATOR TYPE: TYPE may be empty, for none.
builds_and_passes() {
	rm -rf "$tmp/build"
	{
		"$cmake" -S "$source_dir" -B "$tmp/build" -G "$1" ${2:+-DCMAKE_BUILD_TYPE="$2"} &&
			"$cmake" --build "$tmp/build" ${2:+--config "$2"} &&
			"$ctest" --test-dir "$tmp/build" ${2:+-C "$2"} --output-on-failure --no-tests=error \
				-E '^(configurations|package)$'
	} >"$tmp/log" 2>&1 || {
		cat "$tmp/log"
		return 1
	}
}

for type in '' Debug Release RelWithDebInfo MinSizeRel; do
	for generator in 'Unix Makefiles' Ninja 'Ninja Multi-Config'; do
		# A multi-config build tree is tested one build type at a time.
		[ -z "$type" ] && [ "$generator" = 'Ninja Multi-Config' ] && continue
		check "$generator, ${type:-no build type}" builds_and_passes "$generator" "$type"
	done
done
exit "$failed"
