#!/bin/sh
# Builds the program once more from scratch, from a copy of the source tree
# in another place and into a build tree in another place, both in a
# directory of an unusual name, and compares the result with the build under
# test byte for byte.
#
#   reproducible.sh CMAKE SOURCE-DIR BUILD-DIR CONFIG BUILT-EXECUTABLE CONFIGURE-ARGUMENT...
#
# CONFIG is the configuration under test, or empty where the build has none.
set -eu
. "$(dirname "$0")/supervised.sh"
cmake=$1 source_dir=$2 build_dir=$3 config=$4 built=$5
shift 5
. "$(dirname "$0")/source.sh"
copy=$tmp/$unusual_directory
build_copy "$cmake" "$source_dir" "$build_dir" "$config" "$copy" "$@"
# The rebuilt program lies where the built one does, in its own build tree.
cmp "$built" "$copy/build/${built#"$build_dir"/}"
echo "identical: ${built##*/}"
