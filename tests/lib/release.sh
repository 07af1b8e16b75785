# shellcheck shell=sh disable=SC2034,SC2154 # sourced: its variables are set and used by what sources it
# This machine's Debian release, as the scripts that build or fetch for it
# read it: release, its codename; architecture, dpkg's; and mirror, the
# first one from which apt fetches the release here, if any.
release=$( (. /etc/os-release && echo "${VERSION_CODENAME-}") 2>/dev/null || :)
architecture=$(dpkg --print-architecture 2>/dev/null || :)
mirror=$(apt-get indextargets --format '$(REPO_URI)' "Codename: $release" 'Identifier: Packages' \
	2>/dev/null | head -n 1)
