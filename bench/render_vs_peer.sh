#!/usr/bin/env bash
# Times the whole lumenfold-render process against the fastest true-peak-safe open-source
# limiter (x42-dpl with true peak on, run through the peers' small LV2 block host) on the same
# 60 s of synthesised 48 kHz stereo music, side by side, several times in one run, and prints
# each pair, the medians and their ratio (below 1: the render tool is faster).
#
#   bench/render_vs_peer.sh [RUNS]
#
# Environment: LUMENFOLD_BUILD_DIR (default build/), LUMENFOLD_PEERS_DIR (the folder of
# blockhost.c, default /work/shared/peers). Needs x42-plugins, liblilv-dev, lv2-dev,
# libsndfile1-dev (Debian packages).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMENFOLD_BUILD_DIR:-$root/build}"
peers="${LUMENFOLD_PEERS_DIR:-/work/shared/peers}"
runs="${1:-7}"
dpl="http://gareus.org/oss/lv2/dpl#stereo"

[ -f "$peers/blockhost.c" ] || { echo "no blockhost.c in $peers (set LUMENFOLD_PEERS_DIR)" >&2; exit 2; }
pkg-config --exists lilv-0 sndfile ||
    { echo "needs: apt-get install -y x42-plugins liblilv-dev lv2-dev libsndfile1-dev" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/lumenfold-render-vs-peer.XXXXXX")"
trap 'rm -rf "$work"' EXIT

cmake --build "$build" -j 8 --target lumenfold-render Lumenfold make_music >/dev/null
cc -O2 -o "$work/blockhost" "$peers/blockhost.c" $(pkg-config --cflags --libs lilv-0 sndfile) -lm
"$build/bench/music/make_music" --rate 48000 --seconds 60 "$work/music.wav"

render=("$build/tools/lumenfold-render/lumenfold-render" -q --block 512 --threshold -1
    -o "$work/lumenfold.wav" "$work/music.wav")
peer=("$work/blockhost" -b 512 -i "$work/music.wav" -o "$work/dpl.wav" -c enable 1 -c gain 0
    -c threshold -1 -c release 0.05 -c truepeak 1 "$dpl")
"${peer[@]}" >/dev/null || { echo "x42-dpl did not run (apt-get install -y x42-plugins)" >&2; exit 2; }

# Wall-clock and CPU (user + system) seconds of one whole process: "wall cpu".
seconds() {
    local TIMEFORMAT='%R %U %S' line
    line=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$line"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

oursWall=() theirsWall=() oursCpu=() theirsCpu=()
printf '%-6s %10s %10s %7s   %10s %10s %7s\n' run lf-wall dpl-wall ratio lf-cpu dpl-cpu ratio
for ((i = 1; i <= runs; ++i)); do
    # Alternate the order, so that neither always runs on a warmer machine.
    if ((i % 2)); then
        read -r aw ac < <(seconds "${render[@]}")
        read -r bw bc < <(seconds "${peer[@]}")
    else
        read -r bw bc < <(seconds "${peer[@]}")
        read -r aw ac < <(seconds "${render[@]}")
    fi
    oursWall+=("$aw") theirsWall+=("$bw") oursCpu+=("$ac") theirsCpu+=("$bc")
    printf '%-6d %10.3f %10.3f %7s   %10.3f %10.3f %7s\n' "$i" "$aw" "$bw" "$(ratio "$aw" "$bw")" \
        "$ac" "$bc" "$(ratio "$ac" "$bc")"
done
mw=$(printf '%s\n' "${oursWall[@]}" | median)
tw=$(printf '%s\n' "${theirsWall[@]}" | median)
mc=$(printf '%s\n' "${oursCpu[@]}" | median)
tc=$(printf '%s\n' "${theirsCpu[@]}" | median)
printf '%-6s %10.3f %10.3f %7s   %10.3f %10.3f %7s\n' median "$mw" "$tw" "$(ratio "$mw" "$tw")" \
    "$mc" "$tc" "$(ratio "$mc" "$tc")"
echo "ratio = lumenfold-render / x42-dpl (below 1: lumenfold-render is faster), whole processes,"
echo "60 s of 48 kHz stereo music, blocks of 512, ceiling -1 dBFS"
