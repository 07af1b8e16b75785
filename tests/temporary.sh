# Sourced by the scripts that work in a temporary directory: makes it, as
# tmp, and removes it when the script ends, stopped by a signal too, as a
# shell that a signal ends runs no EXIT trap.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 141' PIPE
trap 'exit 143' TERM
