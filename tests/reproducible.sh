#!/bin/sh
# Builds the program once more from scratch, from a copy of the source tree
# in another place and into a build tree in another place, both in a
# directory of an unusual name, and compares the result with the build under
# test byte for byte.
#
#   reproducible.sh cmake=CMAKE source=SOURCE-DIR build=BUILD-DIR [config=CONFIG] program=PROGRAM [CONFIGURE-ARGUMENT...]
#
# CONFIG is the configuration under test, where the build has several.
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"
. "$lib/source.sh"
copy=$tmp/$unusual_directory
build_copy "$copy" "$@"
# The rebuilt program lies where the built one does, in its own build tree.
check "rebuilt, ${program##*/} is the same bytes" cmp "$program" "$copy/build/${program#"$build"/}"
Exit
