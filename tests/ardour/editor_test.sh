#!/bin/sh
# editor_test.sh ARDOUR_HOST_DIR BUNDLE PLUGIN_NAME WIDTHxHEIGHT PARAM DEFAULT
# Ardour's GUI under Xvfb opens the plug-in's editor (editor_check.sh): the window embeds at
# WIDTHxHEIGHT, the drag (DRAG_X/DRAG_Y) changes parameter PARAM away from DEFAULT in the saved
# session, the click (CLICK_X/CLICK_Y) changes the picture, the editor reopens three times and
# Ardour quits cleanly.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/common.sh"
[ $# -eq 6 ] || { echo "usage: $0 ARDOUR_HOST_DIR BUNDLE NAME WxH PARAM DEFAULT" >&2; exit 2; }
HOST=$1 BUNDLE=$2 NAME=$3 SIZE=$4 PARAM=$5 DEFAULT=$6
ardour_check_environment "$HOST"
missing=""
for tool in Xvfb xdotool import compare xwininfo; do
	command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || missing="$missing python3-xlib"
if [ -n "$missing" ]; then
	[ -n "${CI:-}" ] && { echo "FAIL: missing$missing" >&2; exit 1; }
	echo "SKIP: missing$missing (apt-get install xvfb xdotool imagemagick x11-utils python3-xlib)"
	exit 77
fi
[ -d "$BUNDLE" ] || { echo "FAIL: no bundle at $BUNDLE" >&2; exit 1; }

out=$(mktemp -d -t editor-test.XXXXXX)
log=$(KEEP_HOME=1 REOPEN=3 "$HOST/editor_check.sh" "$BUNDLE" "$NAME" "$out" 2>&1)
rc=$?
echo "$log"
home=$(echo "$log" | sed -n 's|.*scanned \(.*\)/\.vst3/.*|\1|p' | head -n 1)
fail=0
[ $rc -eq 0 ] || { echo "FAIL: editor_check.sh exit $rc (logs in $out)" >&2; fail=1; }
echo "$log" | grep -q "embedded editor window .* size $SIZE\$" ||
	{ echo "FAIL: the editor did not embed at $SIZE" >&2; fail=1; }
[ "$(echo "$log" | grep -c 're-open [0-9]: host window .* embedded')" -eq 3 ] ||
	{ echo "FAIL: the editor did not reopen three times" >&2; fail=1; }
session="$home/sess/check/check.ardour"
if [ -n "$home" ] && [ -f "$session" ]; then
	value=$(grep -o "<Controllable name=\"$PARAM\"[^>]*>" "$session" | sed -n 's/.* value="\([^"]*\)".*/\1/p' | head -n 1)
	echo "saved $PARAM = ${value:-none} (default $DEFAULT)"
	if [ -z "$value" ] || [ "$(echo "$value == $DEFAULT" | bc)" = 1 ]; then
		echo "FAIL: the drag did not change $PARAM in the saved session" >&2
		fail=1
	fi
else
	echo "FAIL: no saved session" >&2
	fail=1
fi
[ -n "$home" ] && case "$home" in /tmp/ardhome.*) rm -rf "$home" ;; esac
[ $fail -eq 0 ] && { rm -rf "$out"; echo "PASS: the editor works in Ardour"; }
exit $fail
