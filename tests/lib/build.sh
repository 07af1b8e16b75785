# shellcheck shell=sh disable=SC2154 # sourced after the harness, which sets cmake and gives logged and fatal_
# Sourced by the test scripts that build the project themselves, with cmake.
#
# configure_and_build WHAT LOG BUILD-DIR CONFIG CONFIGURE-ARGUMENT...:
# configures BUILD-DIR with cmake and the arguments, then builds it, in the
# configuration CONFIG where it is not empty, with their output added to
# LOG; where either fails, shows LOG, fails WHAT and ends the test.
configure_and_build() {
	_what=$1 _log=$2 _tree=$3 _config=$4
	shift 4
	if ! { logged "$_log" "$cmake" -B "$_tree" "$@" &&
		logged "$_log" "$cmake" --build "$_tree" ${_config:+--config "$_config"}; }; then
		fatal_ "$_what"
	fi
}
