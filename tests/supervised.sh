# Sourced first by every test script, before it reads its arguments: gives
# it a temporary directory, tmp, removed when it ends, however it ends.
#
# A shell runs a trap only once its foreground command has ended, so a
# stopped script would wait for a package build, a nested ctest or wine to
# end on their own. So the script runs again, in a session of its own, under
# this shell, which only waits: stopped by SIGHUP, SIGINT or SIGTERM, it
# sends SIGTERM to the script and all that the script started, waits for
# them to end, removes tmp and ends by the same signal. (ctest's own time
# limit sends SIGKILL, which no script can act on.)

# remove_tmp: removes tmp, read-only copies of the sources in it too.
remove_tmp() {
	chmod -R u+w "$tmp" 2>/dev/null || :
	rm -rf "$tmp"
}

if [ "${1-}" != --supervised ]; then
	tmp=$(mktemp -d)
	child= stopped=
	# group_runs GROUP: whether a process of GROUP runs; a zombie, which
	# init has yet to reap, does not.
	group_runs() {
		for stat in /proc/[0-9]*/stat; do
			{ read -r line <"$stat"; } 2>/dev/null || continue
			set -- "$1" ${line##*) }
			[ "$4" != "$1" ] || [ "$2" = Z ] || return 0
		done
		return 1
	}
	stop() {
		stopped=$1
		[ -z "$child" ] || kill -TERM "-$child" 2>/dev/null || :
	}
	for signal in HUP INT TERM; do
		trap "stop $signal" "$signal"
	done
	# A command run in the background reads /dev/null, unless told otherwise.
	exec 3<&0
	setsid sh "$0" --supervised "$tmp" "$@" <&3 3<&- &
	child=$!
	exec 3<&-
	# Where ctest is stopped too, saying so fails: that ends nothing here.
	trap '' PIPE
	[ -z "$stopped" ] || stop "$stopped"
	status=0
	wait "$child" || status=$?
	if [ -n "$stopped" ]; then
		# A trap cuts wait short: the script is waited for again, and what
		# it started is given ten seconds to end.
		while kill -0 "$child" 2>/dev/null; do
			wait "$child" || :
		done
		waited=0
		while group_runs "$child"; do
			[ "$waited" -lt 100 ] || kill -KILL "-$child" 2>/dev/null || :
			sleep 0.1
			waited=$((waited + 1))
		done
	fi
	remove_tmp
	if [ -n "$stopped" ]; then
		echo "FAIL: stopped by SIG$stopped" || :
		trap - "$stopped"
		kill "-$stopped" $$
	fi
	exit "$status"
fi
tmp=$2
shift 2
trap remove_tmp EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 141' PIPE
trap 'exit 143' TERM
