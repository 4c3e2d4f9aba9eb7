# Sourced by the Ardour checks: decides whether they can run here.
# Exit 77 (CTest's skip code) when they cannot, unless in CI, where that is a failure.

ardour_check_environment() {
	host_dir=$1
	reason=""
	if [ "$(id -u)" -ne 0 ]; then
		reason="needs root (the Ardour scripts isolate plug-in folders with unshare -m)"
	elif [ ! -x "$host_dir/scan.sh" ]; then
		reason="no Ardour host scripts at $host_dir"
	elif ! command -v dpkg >/dev/null 2>&1 || ! dpkg -s ardour >/dev/null 2>&1; then
		command -v ardour7-lua >/dev/null 2>&1 || reason="Ardour 7 is not installed (apt-get install -y ardour)"
	fi
	[ -z "$reason" ] && return 0
	if [ -n "${CI:-}" ]; then
		echo "FAIL: $reason" >&2
		exit 1
	fi
	echo "SKIP: $reason"
	exit 77
}
