#!/bin/sh
# roundtrip_test.sh ARDOUR_HOST_DIR BUNDLE
# A headless Ardour session with Lumenfold on a stereo track, all six parameters away from
# their defaults: export, save, reload, then the parameters and a second export must match.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
[ $# -eq 2 ] || { echo "usage: $0 ARDOUR_HOST_DIR BUNDLE" >&2; exit 2; }
HOST=$1 BUNDLE=$2
ardour_check_environment "$HOST"
[ -d "$BUNDLE" ] || { echo "FAIL: no bundle at $BUNDLE" >&2; exit 1; }

WORK=$(mktemp -d -t lumenfold-ardour.XXXXXX) || exit 2
trap 'rm -rf "$WORK"' EXIT
python3 "$HERE/make_input.py" "$WORK/in.wav" || { echo "FAIL: cannot write the input" >&2; exit 1; }

"$HOST/ardour_run.sh" "$BUNDLE" Lumenfold "$WORK/in.wav" "$WORK/out.wav" \
	drive=3 threshold=-6 normalize=-2.5 compensate=1.5 Sr1:preserve=30 Sr1:saturate=20 \
	>"$WORK/run.log" 2>&1
rc=$?
cat "$WORK/run.log"
[ $rc -eq 0 ] || { echo "FAIL: ardour_run.sh exit $rc" >&2; exit 1; }
grep -q '^VH CHECKS PASSED' "$WORK/run.log" || { echo "FAIL: checks did not pass" >&2; exit 1; }
grep -q '^VH reexport identical' "$WORK/run.log" || { echo "FAIL: re-export differs" >&2; exit 1; }
echo "PASS: Ardour session round trip"
