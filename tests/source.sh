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

# build_copy CMAKE SOURCE-DIR BUILD-DIR CONFIG TARGET CONFIGURE-ARGUMENT...:
# copies the source tree into TARGET/source and builds it, without its tests,
# into TARGET/build; CONFIG is the configuration to build, or empty. On a
# failure, shows the log and exits.
build_copy() {
	_cmake=$1 _config=$4 _target=$5
	copy_source "$2" "$3" "$_target/source"
	shift 5
	if ! { "$_cmake" -S "$_target/source" -B "$_target/build" -DBUILD_TESTING=OFF "$@" &&
		"$_cmake" --build "$_target/build" ${_config:+--config "$_config"}; } >"$_target/log" 2>&1; then
		cat "$_target/log"
		exit 1
	fi
}
