#!/bin/sh
# Runs the program under strace and checks what it asks of the system: past
# the dynamic loader, which opens and reads the shared libraries, it opens
# and reads nothing, waits on nothing, and writes once, its message, to
# standard output: with write, or, as musl does, with writev, its buffer and
# nothing more. The cases see only what it prints; a program that sleeps,
# reads a file or writes its message in two pieces passes them.
#
#   system-calls.sh strace=STRACE program=PROGRAM
# shellcheck disable=SC2154 # the harness sets the parameters that usage names
set -eu
. "$(dirname "$0")/lib/harness.sh"

# faults TRACE: the faults in TRACE, one a line: a file opened that is not a
# shared library or the loader's cache; a read from any descriptor but
# those of the libraries; a call that sleeps or waits; any write but the
# message's. A call that can wait is judged by its arguments: a futex that
# wakes others, a poll for no time or a wait4 with WNOHANG waits on nothing.
faults() {
	awk -v message='write(1, "Avem 3 numere negative", 22) = 22' \
		-v gathered='writev(1, [{iov_base="Avem 3 numere negative", iov_len=22}, {iov_base=NULL, iov_len=0}], 2) = 22' '
	# argument(N): the Nth argument of the call on this line, as strace
	# shows it; the commas within braces, brackets and strings are its own.
	function argument(n,    i, c, k, depth, quoted, text) {
		k = 1; depth = 0; quoted = 0; text = ""
		for (i = index($0, "(") + 1; i <= length($0); i++) {
			c = substr($0, i, 1)
			if (quoted) {
				if (c == "\"") quoted = 0
				else if (c == "\\") { text = text c; i++; c = substr($0, i, 1) }
			} else if (c == "\"") {
				quoted = 1
			} else if (c ~ /[({[]/) {
				depth++
			} else if (c ~ /[)}\]]/) {
				if (depth-- == 0) break
			} else if (c == "," && depth == 0) {
				if (k++ == n) break
				text = ""
				continue
			}
			text = text c
		}
		sub(/^ +/, "", text)
		return k >= n ? text : ""
	}
	# no_time(ARGUMENT): whether a timeout or time to sleep is none at all.
	function no_time(text) { return text ~ /^(0|\{tv_sec=0, tv_[nu]sec=0\})$/ }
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
		delete library[argument(1)]
		next
	}
	/^(read|pread64|readv|preadv|preadv2|recvfrom|recvmsg)\(/ {
		if (!(argument(1) in library))
			print "it reads from descriptor " argument(1) ": " $0
		next
	}
	/^[a-z0-9_]+\(/ {
		call = substr($0, 1, index($0, "(") - 1)
		sub(/_time64$/, "", call)
		if (call == "futex") waits = argument(2) ~ /^FUTEX_(WAIT|LOCK_PI)/
		else if (call ~ /^(pause|rt_sigsuspend|futex_wait|futex_waitv)$/) waits = 1
		else if (call == "nanosleep") waits = !no_time(argument(1))
		else if (call == "clock_nanosleep") waits = !no_time(argument(3))
		else if (call ~ /^(select|_newselect|pselect6)$/) waits = !no_time(argument(5))
		else if (call ~ /^(poll|ppoll|rt_sigtimedwait)$/) waits = !no_time(argument(3))
		else if (call ~ /^(epoll_wait|epoll_pwait|epoll_pwait2)$/) waits = !no_time(argument(4))
		else if (call ~ /^(wait4|waitpid)$/) waits = argument(3) !~ /WNOHANG/
		else if (call == "waitid") waits = argument(4) !~ /WNOHANG/
		else if (call == "alarm") waits = argument(1) != "0"
		else if (call == "setitimer") waits = argument(2) !~ /it_value=\{tv_sec=0, tv_usec=0\}/
		else waits = 0
		if (waits) {
			print "it waits: " $0
			next
		}
	}
	/^(write|writev|pwrite64|pwritev|pwritev2|sendto|sendmsg|sendfile|splice)\(/ {
		writes++
		if ($0 != message && $0 != gathered)
			print "it writes other than its message, once, to standard output: " $0
		next
	}
	END {
		if (writes != 1)
			print "it writes " writes + 0 " times, where it writes its message once"
	}
	' "$1"
}

# The judge, on calls that strace has shown: those marked wait wait, and it
# must take them, and no other, for waits.
while read -r waits call; do
	echo "$call" >>"$tmp/calls"
	[ "$waits" = - ] || echo "it waits: $call" >>"$tmp/waits"
done <<'CALLS'
-    write(1, "Avem 3 numere negative", 22) = 22
wait futex(0x7ffd8, FUTEX_WAIT_BITSET_PRIVATE|FUTEX_CLOCK_REALTIME, 0, NULL, FUTEX_BITSET_MATCH_ANY) = 0
wait futex(0x7ffd8, FUTEX_WAIT_PRIVATE, 2, {tv_sec=0, tv_nsec=1000000}) = -1 ETIMEDOUT (Connection timed out)
wait futex(0x7ffd8, FUTEX_LOCK_PI_PRIVATE, 0, NULL) = 0
-    futex(0x7f3a0, FUTEX_WAKE_PRIVATE, 2147483647) = 0
-    futex(0x7f3a0, FUTEX_WAKE_OP_PRIVATE, 1, 1, 0x7f3a4, FUTEX_OP_SET<<28|0<<12|FUTEX_OP_CMP_GT<<24|0x1) = 0
-    futex(0x7f3a0, FUTEX_TRYLOCK_PI, 0) = 0
wait futex_time64(0x5659c, FUTEX_WAIT_PRIVATE, 2, NULL) = 0
wait clock_nanosleep(CLOCK_REALTIME, 0, {tv_sec=2, tv_nsec=0}, 0x7ffd8) = 0
-    clock_nanosleep(CLOCK_MONOTONIC, 0, {tv_sec=0, tv_nsec=0}, NULL) = 0
wait nanosleep({tv_sec=0, tv_nsec=1}, NULL) = 0
wait poll([{fd=0, events=POLLIN}], 1, -1) = 1 ([{fd=0, revents=POLLIN}])
-    poll([{fd=0, events=POLLIN}], 1, 0) = 0 (Timeout)
wait pselect6(1, [0], NULL, NULL, NULL, NULL) = 1 (in [0])
-    pselect6(1, [0], NULL, NULL, {tv_sec=0, tv_nsec=0}, NULL) = 0 (Timeout)
wait wait4(-1, [{WIFEXITED(s) && WEXITSTATUS(s) == 0}], 0, NULL) = 42
-    wait4(-1, 0x7ffd8, WNOHANG, NULL) = 0
wait alarm(5) = 0
-    alarm(0) = 0
CALLS
faults "$tmp/calls" >"$tmp/judged"
check 'it tells the calls that wait from those that wait on nothing, in a trace of each' \
	diff "$tmp/waits" "$tmp/judged"

# The program alone, given no library that the caller preloads, as
# faketime does, which makes calls of its own.
status=0
# shellcheck disable=SC2086 # foreign is words
timeout --foreground 30 $foreign "$strace" -f -qq -s 64 -o "$tmp/trace" "$program" \
	</dev/null >"$tmp/out" 2>"$tmp/err" || status=$?
if [ ! -s "$tmp/trace" ]; then
	skip_ "strace cannot trace a program here: $(cat "$tmp/err")"
fi
faults "$tmp/trace" >"$tmp/faults"

ran_as_in_the_cases() {
	printf 'Avem 3 numere negative' | cmp -s - "$tmp/out" && [ ! -s "$tmp/err" ] && [ "$status" = 0 ]
}
check 'under strace, it prints its message alone and exits with 0' ran_as_in_the_cases
while IFS= read -r fault; do
	fail_ "$fault"
done <"$tmp/faults"
[ -s "$tmp/faults" ] ||
	pass_ 'past the dynamic loader, it opens and reads nothing, waits on nothing, and writes its message once'
Exit
