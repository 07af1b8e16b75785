# shellcheck shell=sh
# Sourced by the scripts that deal with subordinate ids: autopkgtest's
# testbed maps its users to those of whoever runs it.

# lacks_subordinate_ids FILE USER: whether FILE, /etc/subuid or /etc/subgid,
# gives USER, a name, none.
lacks_subordinate_ids() {
	! grep -Eq "^($2|$(id -u "$2")):" "$1" 2>/dev/null
}

# unused_subordinate_ids: prints FIRST-LAST, a range of 65536 ids above
# those that any user has, in the part of the ids where useradd gives them.
unused_subordinate_ids() {
	cat /etc/subuid /etc/subgid 2>/dev/null |
		awk -F: 'BEGIN { first = 100000 } NF == 3 && $2 + $3 > first { first = $2 + $3 }
			END { printf "%d-%d\n", first, first + 65535 }'
}
