#!/usr/bin/env bash
# Measures how far the render tool's output goes above the ceiling (threshold + compensate,
# here -1 dBFS) at each host rate, as sample peak and as BS.1770-4 true peak, on music-like
# material: the tool's demo piece and synthesised music (bench/music, three seeds), with the
# default settings, with 6 dB of drive, and with 6 dB of drive and 30 % saturation. Prints one
# line per rate with the largest overshoot of each kind over all pieces, per setting.
#
#   bench/ceiling_overshoot.sh [SECONDS]     (length of the synthesised pieces, default 60)
#
# Environment: LUMENFOLD_BUILD_DIR (default build/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMENFOLD_BUILD_DIR:-$root/build}"
seconds="${1:-60}"
tool="$build/tools/lumenfold-render/lumenfold-render"

work="$(mktemp -d "${TMPDIR:-/tmp}/lumenfold-ceiling.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cmake --build "$build" -j 8 --target lumenfold-render Lumenfold make_music >/dev/null

# "sample-over true-over" in dB above the ceiling for one render.
over() {
    "$tool" -q -o "$work/out.wav" "$@" | awk '
        /^output peak:/ { sample = $3; truePeak = $6 }
        /^ceiling:/ { ceiling = $2 }
        END { printf "%.3f %.3f\n", sample - ceiling, truePeak - ceiling }'
}

settings=("" "--drive 6" "--drive 6 --saturate 30")
names=("default" "drive 6 dB" "drive 6 dB, saturate 30 %")
printf '%-8s' rate
for name in "${names[@]}"; do printf ' | %-27s' "$name (sample / true)"; done
printf '\n'
for rate in 32000 44100 48000 88200 96000 192000; do
    inputs=("--rate $rate")
    for seed in 1 2 3; do
        "$build/bench/music/make_music" --rate "$rate" --seconds "$seconds" --seed "$seed" \
            "$work/music-$seed.wav"
        inputs+=("$work/music-$seed.wav")
    done
    printf '%-8s' "$rate"
    for setting in "${settings[@]}"; do
        worstSample=-99 worstTrue=-99
        for input in "${inputs[@]}"; do
            # shellcheck disable=SC2086 # the words of a setting and of the demo's --rate
            read -r s t < <(over $setting $input)
            worstSample=$(awk -v a="$worstSample" -v b="$s" 'BEGIN { print (b > a) ? b : a }')
            worstTrue=$(awk -v a="$worstTrue" -v b="$t" 'BEGIN { print (b > a) ? b : a }')
        done
        printf ' | %+8.2f dB / %+8.2f dB   ' "$worstSample" "$worstTrue"
    done
    printf '\n'
done
echo "largest overshoot above the ceiling over the demo piece and three synthesised pieces"
