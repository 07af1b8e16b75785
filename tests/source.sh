# Sourced by the test scripts that work on a copy of the source tree.
#
# copy_source SOURCE-DIR BUILD-DIR TARGET: copies the source tree into TARGET,
# without its git history and without the build trees in it: build/, and
# BUILD-DIR where it lies in the source tree.
copy_source() {
	mkdir -p "$3"
	tar -C "$1" --exclude=./.git --exclude=./build --exclude="./${2#"$1"/}" -cf - . |
		tar -C "$3" -xf -
}
