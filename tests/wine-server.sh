#!/bin/sh
# Ends the wineserver of the prefix that the win32 cases ran in, once they
# have run, and removes the directory of its socket, which wine makes outside
# the prefix and never removes; fails where the server is left.
#
#   wine-server.sh prefix=PREFIX wineserver=WINESERVER
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"
. "$lib/wine.sh"
end_server "$prefix" "$wineserver"
Exit
