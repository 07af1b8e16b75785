#!/bin/sh
# Configures, builds and tests PRESET, another of the project's presets, as
# `cmake --workflow --preset PRESET` does, in a build tree of its own,
# BUILD-DIR: so that one run of ctest runs the tests of every preset, side
# by side. A test of PRESET that cannot run here makes this one not run.
#
#   preset.sh cmake=CMAKE ctest=CTEST source=SOURCE-DIR output=BUILD-DIR preset=PRESET
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"
. "$lib/build.sh"

configure_and_build "the $preset preset configures and builds" "$tmp/log" "$output" '' \
	-S "$source" --preset "$preset"
if logged "$tmp/log" "$ctest" --test-dir "$output" --output-on-failure --no-tests=error -j 2; then
	pass_ "the tests of the $preset preset pass"
else
	fail_ "the tests of the $preset preset pass"
fi
skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$tmp/log" | paste -sd ' ' -)
[ -z "$skipped" ] || not_run_ "the $preset preset's $skipped" "ctest --test-dir $output shows why"
Exit
