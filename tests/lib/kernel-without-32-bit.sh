# shellcheck shell=sh disable=SC2154 # sourced by setup.sh, whose functions and variables it uses
# Sourced by setup.sh, last: where this machine's kernel runs no 32-bit
# programs, has root set it up for wine's to run all the same.
. "$lib/debian-release.sh"
# Wine's 32-bit loader, which tests/tools names.
wine32=$(awk '$2 == "WINE32" { print $3 }' "$tests/tools")

# A kernel booted without 32-bit support refuses wine's 32-bit programs;
# binfmt_misc then hands them to qemu-i386. Under a qemu older than 10, wine
# cannot make a prefix ("failed to map the shared user data") and takes most
# of a minute to start: where this release has no newer one, it comes from
# the release's backports, which are added to apt's sources for it.
qemu_needed=1:10

# qemu_candidate [RELEASE]: the version of qemu-user that apt would install,
# from RELEASE if given.
qemu_candidate() {
	apt-cache ${1:+-o APT::Default-Release="$1"} policy qemu-user 2>/dev/null | sed -n 's/^ *Candidate: //p'
}
# recent_enough VERSION: whether qemu-user VERSION runs wine's programs well.
recent_enough() { dpkg --compare-versions "$1" ge "$qemu_needed" 2>/dev/null; }

# install_qemu: installs qemu-user, recent enough, or says why it cannot.
install_qemu() {
	update_log=$tmp/update.log
	backports=
	apt-get update >"$update_log" 2>&1 || :
	if ! recent_enough "$(qemu_candidate)"; then
		backports=$release-backports
		# Added where no source names them, reached or not.
		if ! grep -qsE "^[^#]*[[:space:]]$backports([[:space:]]|\$)" /etc/apt/sources.list /etc/apt/sources.list.d/*; then
			sources=/etc/apt/sources.list.d/$backports.sources
			mirror=$(release_mirror)
			echo "setup.sh: this release's qemu-user, $(qemu_candidate), is older than ${qemu_needed#*:}:" \
				"adding $backports to apt's sources, as $sources"
			printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\n' "$mirror" "$backports" >"$sources"
			apt-get update >"$update_log" 2>&1 || :
		fi
		if ! recent_enough "$(qemu_candidate "$backports")"; then
			echo "setup.sh: neither this release nor $backports has qemu-user ${qemu_needed#*:} or later," \
				"which wine needs on this kernel; apt-get update said:" >&2
			grep -E '^(W|E|Err):' "$update_log" >&2 || echo '  nothing amiss' >&2
			exit 1
		fi
	fi
	echo "installing qemu-user${backports:+ from $backports}"
	apt_install ${backports:+-t "$backports"} qemu-user
}

if [ -e "$wine32" ] && ! "$wine32" --version >/dev/null 2>&1; then
	need_root "this kernel runs no 32-bit programs, so wine cannot run the Windows build" \
		"Run sh tests/setup.sh as root: it installs qemu-user and has binfmt_misc hand 32-bit programs to qemu-i386."
	lock_machine "$this_command in $PWD"
	binfmt=/proc/sys/fs/binfmt_misc
	[ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt"
	installed_qemu=$(dpkg-query -W -f='${db:Status-Status} ${Version}' qemu-user 2>/dev/null || :)
	if ! recent_enough "${installed_qemu#installed }"; then
		install_qemu
		# The entry holds the qemu-i386 that it was made with open (F).
		[ ! -e "$binfmt/qemu-i386" ] || echo -1 >"$binfmt/qemu-i386"
	fi
	# The kernel reads the \x escapes: an i386 ELF header, and what of it to compare.
	magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
	mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
	if [ ! -e "$binfmt/qemu-i386" ]; then
		echo "this kernel runs no 32-bit programs: handing them to qemu-i386"
		printf '%s\n' ":qemu-i386:M::$magic:$mask:/usr/bin/qemu-i386:F" >"$binfmt/register"
	fi
	"$wine32" --version >/dev/null
fi
