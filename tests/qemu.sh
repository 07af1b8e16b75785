# Sourced by the scripts that run the cases on a program of another
# architecture of this release, under qemu-user, called directly rather than
# through binfmt_misc, so that no handler need be registered.
#
# run_cases_under_qemu GNU-TYPE QEMU PROGRAM DIRECTORY: runs the cases on
# PROGRAM under QEMU, with the libraries of GNU-TYPE-g++. For the row where
# printf itself must fail, a small library, built into DIRECTORY with
# GNU-TYPE-g++, makes standard output unbuffered, preloaded by qemu; the
# loader takes LD_PRELOAD apart at white space, so the library is named
# alone, and found where LD_LIBRARY_PATH says.
run_cases_under_qemu() {
	if ! "$1-g++" -shared -fPIC -o "$4/unbuffered.so" "$tests/unbuffered.cpp" >"$4/unbuffered.log" 2>&1; then
		cat "$4/unbuffered.log"
		return 1
	fi
	sh "$tests/cases.sh" --unbuffered "QEMU_SET_ENV=LD_LIBRARY_PATH=$4,LD_PRELOAD=unbuffered.so" \
		"$2" -L "/usr/$1" "$3"
}
