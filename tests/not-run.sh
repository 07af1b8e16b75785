#!/bin/sh
# Stands in for a test that cannot run here, and says why: CTest reports it as
# skipped, except in CI, where it fails.
#
#   not-run.sh REASON
echo "not run: $1"
if [ -n "${CI-}" ]; then
	exit 1
fi
exit 77
