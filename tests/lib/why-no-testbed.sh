#!/bin/sh
# Says what keeps the tests in testbeds from running here, if anything, as
# CMake asks when it configures them (see testbed.sh); prints nothing where
# they can run.
#
#   why-no-testbed.sh
set -eu
lib=$(dirname "$0")
. "$lib/testbed.sh"
testbed_why_not
