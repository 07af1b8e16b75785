#!/bin/sh
# Stands in for a test that cannot run here, for REASON, which configuring
# found (see tests/CMakeLists.txt).
#
#   not-run.sh REASON
set -eu
. "$(dirname "$0")/lib/harness.sh"
skip_ "$1"
