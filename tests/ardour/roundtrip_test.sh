#!/bin/sh
# roundtrip_test.sh ARDOUR_HOST_DIR BUNDLE RENDER_TOOL NAME=VALUE...
# A headless Ardour session with Lumenfold on a stereo track and the given parameters, once for
# each input: loud material from the first frame, one impulse after 1 s of silence, and the loud
# material after 1 s of silence. Each run exports, saves, reloads and exports again: the
# parameters and the latency must come back, the second export must equal the first bit for
# bit, neither may be silent, luasession must end cleanly, and the first export must be what our
# own render tool makes of the same input with the values Ardour holds (within float precision).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
[ $# -ge 4 ] || { echo "usage: $0 ARDOUR_HOST_DIR BUNDLE RENDER_TOOL NAME=VALUE..." >&2; exit 2; }
HOST=$1 BUNDLE=$2 RENDER=$3
shift 3
ardour_check_environment "$HOST"
[ -d "$BUNDLE" ] || { echo "FAIL: no bundle at $BUNDLE" >&2; exit 1; }

WORK=$(mktemp -d -t lumenfold-ardour.XXXXXX) || exit 2
SESSION_DIR=""
trap 'rm -rf "$WORK" ${SESSION_DIR:+"$SESSION_DIR"}' EXIT

failed=0
fail() {
	echo "FAIL ($kind): $*" >&2
	failed=1
}

# The render tool's option for each parameter name.
option() {
	case $1 in
	drive | threshold | normalize | compensate) echo "--$1" ;;
	Sr1:preserve) echo "--preserve" ;;
	Sr1:saturate) echo "--saturate" ;;
	*) echo "" ;;
	esac
}

# check_run LOG RC NAME=VALUE...: every check of one ardour_run.sh run.
check_run() {
	log=$1 rc=$2
	shift 2
	count=$#
	if [ "$rc" -ne 0 ]; then
		status=$(sed -n 's/^luasession ended with status \([0-9]*\).*/\1/p' "$log")
		if [ -n "$status" ]; then
			fail "luasession ended with status $status (124 = timeout, 128+N = signal N)"
		else
			fail "ardour_run.sh exit $rc"
		fi
	fi
	grep -q '^VH CHECKS PASSED' "$log" || fail "the session's checks did not all pass"
	grep -q '^VH export .* SILENT$' "$log" && fail "an export is silent"
	[ "$(grep -c '^VH export .* peak=' "$log")" -eq 2 ] || fail "not both exports were made"

	[ "$(grep -c '^VH roundtrip .* OK$' "$log")" -eq "$count" ] ||
		fail "not all $count parameters came back with their saved values"
	grep '^VH roundtrip' "$log" | grep -q MISMATCH && fail "a parameter changed on reload"

	# The latency the host knows must be the same before the save and after the reload.
	latencies=$(sed -n 's/^VH latency \(after-export\|after-reload\|after-reexport\) plugin=\([0-9]*\).*/\2/p' \
		"$log" | sort -u)
	[ -n "$latencies" ] && [ "$(echo "$latencies" | wc -l)" -eq 1 ] ||
		fail "the latency changed across the reload: $latencies"

	# The same session after the reload exports the same audio, bit for bit.
	if ! grep -q '^VH reexport identical' "$log"; then
		again="$SESSION_DIR/session/export/vh_out_reloaded.wav"
		[ -f "$again" ] && python3 "$HOST/wavcmp.py" "$WORK/$kind.out.wav" "$again"
		fail "the re-export after the reload differs from the first export"
	fi

	# The first export against the render tool, with the parameter values Ardour holds.
	[ -s "$WORK/$kind.out.wav" ] || { fail "no export written"; return; }
	set --
	for arg in $parameters; do
		name=${arg%%=*}
		value=$(sed -n "s/^VH set \"$name\" .* host_value=\([-0-9.e+]*\)$/\1/p" "$log")
		set -- "$@" "$(option "$name")" "$value"
	done
	"$RENDER" --quiet --bundle "$BUNDLE" --block 1024 "$@" -o "$WORK/$kind.rendered.wav" \
		"$WORK/$kind.wav" || { fail "the render tool failed"; return; }
	python3 "$HOST/wavcmp.py" "$WORK/$kind.rendered.wav" "$WORK/$kind.out.wav" --tol 1e-6 ||
		fail "Ardour's export is not what the plug-in renders from the same input"
}

parameters="$*"
for arg in $parameters; do
	[ -n "$(option "${arg%%=*}")" ] || { echo "usage: unknown parameter in $arg" >&2; exit 2; }
done

for kind in music impulse music-after-silence; do
	echo "== $kind, $parameters"
	python3 "$HERE/make_input.py" "$WORK/$kind.wav" "$kind" ||
		{ echo "FAIL: cannot write the $kind input" >&2; exit 1; }
	# shellcheck disable=SC2086 # one word per parameter
	VH_KEEP=1 "$HOST/ardour_run.sh" "$BUNDLE" Lumenfold "$WORK/$kind.wav" "$WORK/$kind.out.wav" \
		$parameters >"$WORK/$kind.log" 2>&1
	rc=$?
	cat "$WORK/$kind.log"
	SESSION_DIR=$(sed -n 's/^kept work dir: //p' "$WORK/$kind.log" | tail -n 1)
	# shellcheck disable=SC2086
	check_run "$WORK/$kind.log" $rc $parameters
	[ -n "$SESSION_DIR" ] && rm -rf "$SESSION_DIR"
	SESSION_DIR=""
done
[ $failed -eq 0 ] || exit 1
echo "PASS: Ardour session round trip ($parameters)"
