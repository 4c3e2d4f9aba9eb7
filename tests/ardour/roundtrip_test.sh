#!/bin/sh
# roundtrip_test.sh ARDOUR_HOST_DIR BUNDLE
# A headless Ardour session with Lumenfold on a stereo track, all six parameters away from
# their defaults: export, save, reload, then the parameters, the latency and a second export
# must match.
#
# The second export is compared here rather than by Ardour's script alone: it runs after a
# different stretch of silence than the first (the engine idles for as long as loading takes),
# and the limiter's running sums then round differently in the last bit of a few samples.
# Anything above TOLERANCE (-240 dBFS) or any shift fails.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
[ $# -eq 2 ] || { echo "usage: $0 ARDOUR_HOST_DIR BUNDLE" >&2; exit 2; }
HOST=$1 BUNDLE=$2
TOLERANCE=1e-12
ardour_check_environment "$HOST"
[ -d "$BUNDLE" ] || { echo "FAIL: no bundle at $BUNDLE" >&2; exit 1; }

WORK=$(mktemp -d -t lumenfold-ardour.XXXXXX) || exit 2
SESSION_DIR=""
trap 'rm -rf "$WORK" ${SESSION_DIR:+"$SESSION_DIR"}' EXIT
python3 "$HERE/make_input.py" "$WORK/in.wav" || { echo "FAIL: cannot write the input" >&2; exit 1; }

VH_KEEP=1 "$HOST/ardour_run.sh" "$BUNDLE" Lumenfold "$WORK/in.wav" "$WORK/out.wav" \
	drive=3 threshold=-6 normalize=-2.5 compensate=1.5 Sr1:preserve=30 Sr1:saturate=20 \
	>"$WORK/run.log" 2>&1
rc=$?
cat "$WORK/run.log"
SESSION_DIR=$(sed -n 's/^kept work dir: //p' "$WORK/run.log" | tail -n 1)
fail() { echo "FAIL: $*" >&2; exit 1; }

grep -q '^VH CHECKS PASSED' "$WORK/run.log" || [ $rc -eq 1 ] || fail "ardour_run.sh exit $rc"
grep -q '^VH FAIL\|^Error' "$WORK/run.log" && ! grep -q '^VH reexport DIFFERS' "$WORK/run.log" &&
	fail "the session checks failed"
[ "$(grep -c '^VH roundtrip .* OK$' "$WORK/run.log")" -eq 6 ] ||
	fail "not all six parameters came back with their saved values"
grep '^VH roundtrip' "$WORK/run.log" | grep -q MISMATCH && fail "a parameter changed on reload"

# The latency the host knows must be the same before the save and after the reload.
latencies=$(sed -n 's/^VH latency \(after-export\|after-reload\|after-reexport\) plugin=\([0-9]*\).*/\2/p' \
	"$WORK/run.log" | sort -u)
[ -n "$latencies" ] && [ "$(echo "$latencies" | wc -l)" -eq 1 ] ||
	fail "the latency changed across the reload: $latencies"

if grep -q '^VH reexport identical' "$WORK/run.log"; then
	echo "PASS: Ardour session round trip (re-export bit-identical)"
	exit 0
fi
again="$SESSION_DIR/session/export/vh_out_reloaded.wav"
[ -n "$SESSION_DIR" ] && [ -f "$again" ] || fail "no re-export to compare"
python3 "$HOST/wavcmp.py" "$WORK/out.wav" "$again" --tol "$TOLERANCE" ||
	fail "the re-export differs from the first export by more than $TOLERANCE"
echo "PASS: Ardour session round trip (re-export within $TOLERANCE)"
