#!/usr/bin/env bash
# bench/blend.sh BUILD_DIR: the graphics unit's blending and resampling.
# bench_blend times cxAlphaBlend beside raw AlphaBlend calls on the same
# bitmaps (goal: ratio <= 1.1), and the Lanczos resampling of a 2000 x 1200
# picture to 1000 x 600 and 3000 x 1800 in-process; ImageMagick resizes the
# same picture (`convert FILE -filter Lanczos -resize WxH! null:`, wall time,
# best of 5) less its start-up and file reading (`convert FILE null:`, timed
# the same way). Goal: a ratio of at most 1.5.
source "$(dirname "$0")/../scripts/common.sh"
[ $# = 1 ] || die "usage: bench/blend.sh BUILD_DIR"
build=$(cd "$1" && pwd)
exe=$build/bin/bench_blend.exe
data=$build/bench-data/blend
[ -f "$exe" ] || die "bench blend: $exe is not built"
command -v convert >/dev/null || die "bench blend: ImageMagick's convert is missing (scripts/setup installs it)"

mkdir -p "$data"
cd "$data"
if ! [ picture.bmp -nt "$exe" ]; then
    "$WINE64" "$exe" make . >/dev/null || die "bench blend: bench_blend could not make the picture"
fi

# The best of 5 wall times of `convert picture.bmp ARGS null:`, in milliseconds.
magick_ms() {
    local best="" start end ms
    for _ in 1 2 3 4 5; do
        start=$EPOCHREALTIME
        convert picture.bmp "$@" null: || die "bench blend: ImageMagick failed"
        end=$EPOCHREALTIME
        ms=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) * 1000 }')
        if [ -z "$best" ] || awk -v a="$ms" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$ms; fi
    done
    echo "$best"
}

figures=$(mktemp)
trap 'rm -f "$figures"' EXIT
"$WINE64" "$exe" time | tr -d '\r' >"$figures" || die "bench blend: bench_blend failed"
[ "$(grep -c '^\(blend\|resample\) ' "$figures")" = 3 ] || die "bench blend: bench_blend printed no figures"
read -r _ unit raw < <(grep '^blend ' "$figures")
missed=0
printf '256 x 256 blended 1,000 times onto 1000 x 600, best of 7, milliseconds.\n'
awk -v u="$unit" -v r="$raw" 'BEGIN {
    q = u / (r < 0.01 ? 0.01 : r)
    printf "%-36s %9.1f\n%-36s %9.1f\n%-36s %9.2f  %s\n", "cxAlphaBlend (system path)", u, "AlphaBlend calls", r, "ratio", q, \
        (q > 1.1 ? "NOT MET (goal <= 1.1)" : "met (goal <= 1.1)")
    exit (q > 1.1) }' || missed=1

startup=$(magick_ms)
printf 'Lanczos resampling of 2000 x 1200, best of 5, milliseconds. ImageMagick less start-up and reading (%s ms).\n' "$startup"
printf '%-14s %10s %12s %8s\n' size ours ImageMagick ratio
while read -r _ w h ours; do
    total=$(magick_ms -filter Lanczos -resize "${w}x${h}!")
    awk -v w="$w" -v h="$h" -v o="$ours" -v t="$total" -v s="$startup" 'BEGIN {
        m = t - s; if (m < 0.1) m = 0.1; q = o / m
        printf "%-14s %10.1f %12.1f %8.2f  %s\n", w " x " h, o, m, q, (q > 1.5 ? "NOT MET (goal <= 1.5)" : "met (goal <= 1.5)")
        exit (q > 1.5) }' || missed=1
done < <(grep '^resample ' "$figures")
[ $missed = 0 ] && echo "goals: met" || echo "goals: NOT MET"
