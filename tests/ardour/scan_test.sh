#!/bin/sh
# scan_test.sh ARDOUR_HOST_DIR BUNDLE
# Ardour's VST3 scanner must index exactly one class with the plug-in's identity.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
[ $# -eq 2 ] || { echo "usage: $0 ARDOUR_HOST_DIR BUNDLE" >&2; exit 2; }
HOST=$1 BUNDLE=$2
ardour_check_environment "$HOST"
[ -d "$BUNDLE" ] || { echo "FAIL: no bundle at $BUNDLE" >&2; exit 1; }

out=$("$HOST/scan.sh" "$BUNDLE" 2>&1)
rc=$?
echo "$out"
[ $rc -eq 0 ] || { echo "FAIL: scan.sh exit $rc" >&2; exit 1; }

fail=0
expect() {
	echo "$out" | grep -q -- "$1" || { echo "FAIL: scan output lacks $2" >&2; fail=1; }
}
classes=$(echo "$out" | grep -c '^class: ')
[ "$classes" -eq 1 ] || { echo "FAIL: $classes classes indexed, want 1" >&2; fail=1; }
expect 'class: name="Lumenfold"' 'name "Lumenfold"'
expect 'vendor="Quellmark"' 'vendor "Quellmark"'
expect 'category="Fx"' 'category "Fx"'
expect ' version=1\.0\.1 ' 'version 1.0.1'
expect ' uid=F2AEE70D00DE4F4E516D726B4C6D6664 ' 'the class id F2AEE70D 00DE4F4E Qmrk Lmfd'
expect ' audio_in=2 audio_out=2 ' 'stereo in and out'
[ $fail -eq 0 ] && echo "PASS: Ardour indexes Lumenfold"
exit $fail
