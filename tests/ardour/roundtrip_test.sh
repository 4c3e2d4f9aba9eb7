#!/bin/sh
# roundtrip_test.sh ARDOUR_HOST_DIR BUNDLE RENDER_TOOL
# A headless Ardour session with Lumenfold on a stereo track, all six parameters away from
# their defaults: export, save, reload, then the parameters, the latency and a second export
# must match. The first export must also be what our own render tool makes of the same input
# with the values Ardour holds (within float precision).
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
[ $# -eq 3 ] || { echo "usage: $0 ARDOUR_HOST_DIR BUNDLE RENDER_TOOL" >&2; exit 2; }
HOST=$1 BUNDLE=$2 RENDER=$3
ardour_check_environment "$HOST"
[ -d "$BUNDLE" ] || { echo "FAIL: no bundle at $BUNDLE" >&2; exit 1; }

WORK=$(mktemp -d -t lumenfold-ardour.XXXXXX) || exit 2
SESSION_DIR=""
trap 'rm -rf "$WORK" ${SESSION_DIR:+"$SESSION_DIR"}' EXIT
python3 "$HERE/make_input.py" "$WORK/in.wav" || { echo "FAIL: cannot write the input" >&2; exit 1; }

# Ardour itself now and then fails a run under load: luasession dies of a signal (heap
# corruption seen in its Lua thread; memcheck finds no error in a whole session with the
# plug-in), or both exports come out silent while the plug-in processed the audio. Such a run
# is said in the log and made again, three times at most.
peak() {
	python3 "$HOST/wavcmp.py" "$1" "$1" 2>/dev/null |
		sed -n 's/^A: .*peak \[\([0-9.]*\), \([0-9.]*\)\].*/\1 \2/p' |
		awk '{ print ($1 > $2) ? $1 : $2 }'
}
for attempt in 1 2 3; do
	[ -n "$SESSION_DIR" ] && rm -rf "$SESSION_DIR"
	VH_KEEP=1 "$HOST/ardour_run.sh" "$BUNDLE" Lumenfold "$WORK/in.wav" "$WORK/out.wav" \
		drive=3 threshold=-6 normalize=-2.5 compensate=1.5 Sr1:preserve=30 Sr1:saturate=20 \
		>"$WORK/run.log" 2>&1
	rc=$?
	cat "$WORK/run.log"
	SESSION_DIR=$(sed -n 's/^kept work dir: //p' "$WORK/run.log" | tail -n 1)
	if grep -q '^luasession ended with status 1[3-9][0-9] ' "$WORK/run.log"; then
		echo "NOTE: luasession died of a signal (attempt $attempt)"
	elif [ -f "$WORK/out.wav" ] && [ "$(peak "$WORK/out.wav")" = "0.000000" ]; then
		echo "NOTE: Ardour exported silence (attempt $attempt)"
	else
		break
	fi
done
fail() { echo "FAIL: $*" >&2; exit 1; }

grep -q '^VH CHECKS PASSED' "$WORK/run.log" || [ $rc -eq 1 ] || fail "ardour_run.sh exit $rc"
[ "$(grep -c '^VH roundtrip .* OK$' "$WORK/run.log")" -eq 6 ] ||
	fail "not all six parameters came back with their saved values"
grep '^VH roundtrip' "$WORK/run.log" | grep -q MISMATCH && fail "a parameter changed on reload"

# The latency the host knows must be the same before the save and after the reload.
latencies=$(sed -n 's/^VH latency \(after-export\|after-reload\|after-reexport\) plugin=\([0-9]*\).*/\2/p' \
	"$WORK/run.log" | sort -u)
[ -n "$latencies" ] && [ "$(echo "$latencies" | wc -l)" -eq 1 ] ||
	fail "the latency changed across the reload: $latencies"

# The first export against the render tool, with the parameter values Ardour reports it holds.
value() { sed -n "s/^VH set \"$1\" .* host_value=\([-0-9.e+]*\)$/\1/p" "$WORK/run.log"; }
"$RENDER" --quiet --bundle "$BUNDLE" --block 1024 --drive "$(value drive)" \
	--threshold "$(value threshold)" --normalize "$(value normalize)" \
	--compensate "$(value compensate)" --preserve "$(value Sr1:preserve)" \
	--saturate "$(value Sr1:saturate)" -o "$WORK/rendered.wav" "$WORK/in.wav" ||
	fail "the render tool failed"
python3 "$HOST/wavcmp.py" "$WORK/rendered.wav" "$WORK/out.wav" --tol 1e-6 ||
	fail "Ardour's export is not what the plug-in renders from the same input"

# The same session after the reload exports the same audio, bit for bit.
if ! grep -q '^VH reexport identical' "$WORK/run.log"; then
	again="$SESSION_DIR/session/export/vh_out_reloaded.wav"
	[ -f "$again" ] && python3 "$HOST/wavcmp.py" "$WORK/out.wav" "$again"
	fail "the re-export after the reload differs from the first export"
fi
echo "PASS: Ardour session round trip"
