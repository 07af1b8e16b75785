# shellcheck shell=sh disable=SC2034,SC2154 # sourced: its variables are set and used by what sources it
# Sourced by the test scripts that work on a copy of the source tree.
. "$lib/build.sh"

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
	configure_and_build "a copy of the source tree builds in $_target" "$_target/log" "$_target/build" "$config" \
		-S "$_target/source" -DBUILD_TESTING=OFF "$@"
}

# as_another COMMAND...: runs COMMAND as someone else would make again what
# this user made, to show that neither matters to the bytes: under umask
# 077, and as another user, 4242, in a user namespace, where this machine
# makes one (another_user, the words of that command); where it makes none,
# no_other_user says why. another says which, in a check's words.
another_user='unshare --user --map-user=4242 --map-group=4242'
if no_other_user=$($another_user true 2>&1); then
	another='by another user, under umask 077'
else
	no_other_user="this machine makes no user namespace ($no_other_user)"
	another_user='' another='under umask 077'
fi
as_another() {
	# shellcheck disable=SC2086 # another_user is a command's words, or none
	(umask 077 && $another_user "$@")
}
