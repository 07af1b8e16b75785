#!/bin/sh
# Runs the program under strace and checks what it asks of the system: past
# the dynamic loader, which opens and reads the shared libraries, it opens
# and reads nothing, waits on nothing, and writes once, its message, to
# standard output. The cases see only what it prints; a program that sleeps,
# reads a file or writes its message in two pieces passes them.
#
#   system-calls.sh STRACE PROGRAM
set -eu
. "$(dirname "$0")/supervised.sh"
strace=$1 program=$2
. "$(dirname "$0")/check.sh"

status=0
timeout --foreground 30 "$strace" -f -qq -s 64 -o "$tmp/trace" "$program" \
	</dev/null >"$tmp/out" 2>"$tmp/err" || status=$?
if [ ! -s "$tmp/trace" ]; then
	exec sh "$(dirname "$0")/not-run.sh" "strace cannot trace a program here: $(cat "$tmp/err")"
fi

# The faults in the trace, one a line: a file opened that is not a shared
# library or the loader's cache; a read from any descriptor but those of
# the libraries; a call that sleeps or waits; any write but the message's.
LC_ALL=C awk -v message='write(1, "Avem 3 numere negative", 22) = 22' '
	{ sub(/^[0-9]+ +/, "") }
	/^(open|openat|openat2|creat)\(/ {
		path = $0
		sub(/^[^"]*"/, "", path)
		sub(/".*/, "", path)
		if (path !~ /^\/etc\/ld\.so\.cache$|\.so(\.[0-9]+)*$/) {
			print "it opens " path ": " $0
		} else if (match($0, /= [0-9]+$/)) {
			library[substr($0, RSTART + 2)] = 1
		}
		next
	}
	/^close\(/ {
		descriptor = $0
		sub(/^close\(/, "", descriptor)
		sub(/\).*/, "", descriptor)
		delete library[descriptor]
		next
	}
	/^(read|pread64|readv|preadv|preadv2|recvfrom|recvmsg)\(/ {
		descriptor = $0
		sub(/^[a-z0-9]*\(/, "", descriptor)
		sub(/,.*/, "", descriptor)
		if (!(descriptor in library))
			print "it reads from descriptor " descriptor ": " $0
		next
	}
	/^(nanosleep|clock_nanosleep|select|_newselect|pselect6|poll|ppoll|epoll_wait|epoll_pwait|epoll_pwait2|wait4|waitid|waitpid|pause|rt_sigsuspend|rt_sigtimedwait|futex|alarm|setitimer)\(/ {
		print "it waits: " $0
		next
	}
	/^(write|writev|pwrite64|pwritev|pwritev2|sendto|sendmsg|sendfile|splice)\(/ {
		writes++
		if ($0 != message)
			print "it writes other than its message, once, to standard output: " $0
		next
	}
	END {
		if (writes != 1)
			print "it writes " writes + 0 " times, where it writes its message once"
	}
' "$tmp/trace" >"$tmp/faults"

ran_as_in_the_cases() {
	printf 'Avem 3 numere negative' | cmp -s - "$tmp/out" && [ ! -s "$tmp/err" ] && [ "$status" = 0 ]
}
check 'under strace, it prints its message alone and exits with 0' ran_as_in_the_cases
if [ -s "$tmp/faults" ]; then
	sed 's/^/FAIL: /' "$tmp/faults"
	failed=1
else
	echo 'ok: past the dynamic loader, it opens and reads nothing, waits on nothing, and writes its message once'
fi
exit "$failed"
