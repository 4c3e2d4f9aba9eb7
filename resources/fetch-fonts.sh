#!/bin/sh
# Collects the editor's fonts into OUT_DIR: Roboto and Fork Awesome from the Debian packages,
# Montserrat (500) and Abel from the npm registry's @fontsource packages, converted from WOFF
# to TrueType. Usage: fetch-fonts.sh OUT_DIR WORK_DIR
# A font that cannot be had is reported and skipped; the editor falls back without it.
set -u
out="$1"
work="$2"
mkdir -p "$out" "$work"
status=0

copy_first() {
    name="$1"
    shift
    for candidate in "$@"; do
        if [ -f "$candidate" ]; then
            cp "$candidate" "$out/$name"
            return 0
        fi
    done
    echo "fetch-fonts: $name not found (install the Debian font package)" >&2
    status=1
}

copy_first Roboto-Regular.ttf \
    /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf \
    /usr/share/fonts/truetype/roboto/hinted/Roboto-Regular.ttf \
    /usr/share/fonts/truetype/roboto/Roboto-Regular.ttf
copy_first forkawesome-webfont.ttf \
    /usr/share/fonts/truetype/fork-awesome/forkawesome-webfont.ttf \
    /usr/share/fonts-fork-awesome/fonts/forkawesome-webfont.ttf

# Debian's fontTools, whatever python3 comes first on PATH.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

fontsource() {
    package="$1"
    file="$2"
    target="$3"
    dir="$work/$(echo "$package" | tr '/@' '__')"
    rm -rf "$dir"
    mkdir -p "$dir"
    if ! (cd "$dir" && npm pack "$package" --silent --fetch-retries=1 \
            --fetch-timeout=60000 >/dev/null 2>&1); then
        echo "fetch-fonts: npm pack $package failed" >&2
        status=1
        return
    fi
    tar xzf "$dir"/*.tgz -C "$dir" "package/files/$file" || { status=1; return; }
    "$python" - "$dir/package/files/$file" "$out/$target" <<'PY' || status=1
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
font.flavor = None
font.save(sys.argv[2])
PY
}

fontsource @fontsource/montserrat@5 montserrat-latin-500-normal.woff Montserrat-Medium.ttf
fontsource @fontsource/abel@5 abel-latin-400-normal.woff Abel-Regular.ttf

if [ "$status" -ne 0 ]; then
    echo "fetch-fonts: some fonts are missing" >&2
fi
exit 0
