# shellcheck shell=sh disable=SC2034,SC2154 # sourced: its variables are set and used by what sources it
# Sourced by the scripts that run the cases on a program of another
# architecture of this release, under qemu-user, called directly rather than
# through binfmt_misc, so that no handler need be registered.
#
# run_cases_under_qemu GNU-TYPE QEMU PROGRAM DIRECTORY: runs the cases on
# PROGRAM under qemu-QEMU, with the libraries of GNU-TYPE-g++, and with the
# environment that the harness gives a program of another architecture. For
# the row where printf itself must fail, a small library, built into
# DIRECTORY with GNU-TYPE-g++, makes standard output unbuffered, preloaded by
# qemu; the loader takes LD_PRELOAD apart at white space, so the library is
# named alone, and found where LD_LIBRARY_PATH says.
run_cases_under_qemu() {
	"$1-g++" -shared -fPIC -o "$4/unbuffered.so" "$lib/unbuffered.cpp" >"$4/unbuffered.log" 2>&1 ||
		framework_failure_ "$1-g++ builds no unbuffered.so: $(cat "$4/unbuffered.log")"
	# shellcheck disable=SC2086 # foreign is words
	sh "$tests/cases.sh" unbuffered="QEMU_SET_ENV=LD_LIBRARY_PATH=$4,LD_PRELOAD=unbuffered.so" \
		$foreign "qemu-$2" -L "/usr/$1" "$3"
}

# run_static_cases_under_qemu QEMU PROGRAM: runs the cases on PROGRAM, a
# static program, under qemu-QEMU, given no libraries of its architecture:
# it loads none, so that nothing preloaded reaches it either.
run_static_cases_under_qemu() {
	# shellcheck disable=SC2086 # foreign is words
	sh "$tests/cases.sh" unbuffered=none $foreign "qemu-$1" "$2"
}
