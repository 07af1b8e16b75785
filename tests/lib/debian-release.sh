# shellcheck shell=sh disable=SC2034 # sourced: its variables are used by what sources it
# This machine's Debian release, as the scripts that build or fetch for it
# read it: release, its codename, and architecture, dpkg's.
release=$( (. /etc/os-release && echo "${VERSION_CODENAME-}") 2>/dev/null || :)
architecture=$(dpkg --print-architecture 2>/dev/null || :)

# release_mirror: prints the first mirror from which apt fetches the release
# here, if any. (apt-get takes a second over it.)
release_mirror() {
	apt-get indextargets --format '$(REPO_URI)' "Codename: $release" 'Identifier: Packages' \
		2>/dev/null | head -n 1
}
