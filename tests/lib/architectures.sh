#!/bin/sh
# Lists the architectures that the release has a program for, every one of
# Debian 12's and Debian 13's, whichever Debian makes it, but for this
# machine's own, one a line, with what builds and runs a program for each:
#
#   ARCHITECTURE GNU-TYPE QEMU
#
# as in "s390x s390x-linux-gnu s390x": the cross compiler is GNU-TYPE-g++,
# from the package g++-GNU-TYPE (with - for _), and the emulator
# qemu-QEMU, from qemu-user.
#
#   architectures.sh
set -eu
own=$(dpkg --print-architecture 2>/dev/null || :)
while read -r architecture gnu_type qemu; do
	[ "$architecture" = "$own" ] || echo "$architecture $gnu_type $qemu"
done <<'ARCHITECTURES'
amd64 x86_64-linux-gnu x86_64
arm64 aarch64-linux-gnu aarch64
armel arm-linux-gnueabi arm
armhf arm-linux-gnueabihf arm
i386 i686-linux-gnu i386
mips64el mips64el-linux-gnuabi64 mips64el
mipsel mipsel-linux-gnu mipsel
ppc64el powerpc64le-linux-gnu ppc64le
riscv64 riscv64-linux-gnu riscv64
s390x s390x-linux-gnu s390x
ARCHITECTURES
