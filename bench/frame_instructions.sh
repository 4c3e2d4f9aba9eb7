#!/usr/bin/env bash
# Instructions per editor frame, counted by callgrind (repeatable on a shared machine, unlike
# times): the three oscilloscopes' frame of the oscilloscope benchmark and the whole editor's
# steady frame and full redraw of the editor frame benchmark, at scales 1 and 2.
# Usage: bench/frame_instructions.sh [build dir]
set -euo pipefail
build="${1:-$(cd "$(dirname "$0")/.." && pwd)/build}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# count BINARY FILTER: instructions per call of measuredFrame (the benchmark's iterations).
count()
{
    local file="$out/callgrind.out"
    local frames total
    frames="$(valgrind --tool=callgrind --callgrind-out-file="$file" --collect-atstart=no \
        --toggle-collect='*measuredFrame*' "$1" --benchmark_filter="$2" \
        --benchmark_min_time=0.001 2>/dev/null | awk '$1 ~ /\// && $6 ~ /^[0-9]+$/ { print $6 }')"
    total="$(callgrind_annotate "$file" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')"
    printf '%-48s %12.0f\n' "$2" "$(echo "$total / $frames" | bc -l)"
}

printf '%-48s %12s\n' "benchmark" "Ir/frame"
for scale in 1 2; do
    for signal in 0 1; do
        count "$build/bench/oscilloscope_bench" "ThreeScopesFrame/scale:$scale/signal:$signal\$"
    done
done
for scale in 100 200; do
    count "$build/bench/editor_frame_bench" "editorFrameSteady/scale%:$scale/"
done
for scale in 100 200; do
    count "$build/bench/editor_frame_bench" "editorRedrawAll/controls/scale%:$scale\$"
done
