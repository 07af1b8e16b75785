# shellcheck shell=sh disable=SC2034,SC2154 # sourced: its variables are set and used by what sources it
# Sourced by the test scripts that work on a copy of the source tree.

# The copies lie in a directory of this name, with a space, a quote and a
# letter beyond ASCII, as a user's directories may have: a build or a tool
# that mishandles such a path fails the test.
unusual_directory="user's proiecte ș"

# copy_source SOURCE-DIR BUILD-DIR TARGET: copies the source tree into TARGET,
# without its git history and without the build trees in it: build/, and
# BUILD-DIR where it lies in the source tree. The copy is this user's to
# build in and remove, whoever owns the source tree and whatever its modes.
copy_source() {
	mkdir -p "$3"
	tar -C "$1" --exclude=./.git --exclude=./build --exclude="./${2#"$1"/}" -cf - . |
		tar -C "$3" --no-same-owner -xf -
	chmod -R u+w "$3"
}

# build_copy TARGET CONFIGURE-ARGUMENT...: copies the source tree, source,
# into TARGET/source and builds it with cmake, without its tests, into
# TARGET/build, in the configuration config, where it is not empty. Where
# that fails, the test fails, showing the log.
build_copy() {
	_target=$1
	shift
	copy_source "$source" "$build" "$_target/source"
	if ! { logged "$_target/log" "$cmake" -S "$_target/source" -B "$_target/build" -DBUILD_TESTING=OFF "$@" &&
		logged "$_target/log" "$cmake" --build "$_target/build" ${config:+--config "$config"}; }; then
		fatal_ "a copy of the source tree builds in $_target"
	fi
}

# another_user: the words of a command that runs the rest of its line as
# another user, 4242, in a user namespace; none, with why in no_other_user,
# where this machine makes no user namespace.
another_user='unshare --user --map-user=4242 --map-group=4242'
if ! no_other_user=$($another_user true 2>&1); then
	no_other_user="this machine makes no user namespace ($no_other_user)"
	another_user=
fi
