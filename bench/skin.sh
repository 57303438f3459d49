#!/usr/bin/env bash
# bench/skin.sh BUILD_DIR: the skin bitmaps' blend benchmark. bench_skin makes
# the pictures (once per build of it) and times, best of 5, a skin bitmap
# blended onto a 1000 x 600 device context beside msimg32's AlphaBlend of the
# same pixels, and the transition picture's BlendWith (K = 0.5) of two
# 1000 x 600 pictures; ImageMagick blends the same two files in the same run
# (`composite -blend 50 A B OUT`, wall time, best of 5) less its start-up,
# timed the same way on 1 x 1 pictures. Prints each figure and the ratios;
# the goal is a ratio of at most 1.5.
source "$(dirname "$0")/../scripts/common.sh"
[ $# = 1 ] || die "usage: bench/skin.sh BUILD_DIR"
build=$(cd "$1" && pwd)
exe=$build/bin/bench_skin.exe
data=$build/bench-data/skin
[ -f "$exe" ] || die "bench skin: $exe is not built"
command -v composite >/dev/null || die "bench skin: ImageMagick's composite is missing (scripts/setup installs it)"

mkdir -p "$data"
cd "$data"
for f in a.bmp b.bmp a1.bmp b1.bmp; do
    if ! [ "$f" -nt "$exe" ]; then
        step "bench skin: making the pictures"
        "$WINE64" "$exe" make . >/dev/null || die "bench skin: bench_skin could not make the pictures"
        break
    fi
done

# The best of 5 wall times of ImageMagick blending $1 and $2, in milliseconds.
magick_ms() {
    local best="" start end ms
    for _ in 1 2 3 4 5; do
        start=$EPOCHREALTIME
        composite -blend 50 "$1" "$2" out.bmp || die "bench skin: ImageMagick could not blend $1 and $2"
        end=$EPOCHREALTIME
        ms=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) * 1000 }')
        if [ -z "$best" ] || awk -v a="$ms" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$ms; fi
    done
    echo "$best"
}

times=$("$WINE64" "$exe" time .) || die "bench skin: bench_skin failed"
read -r _ skin alphablend fresh < <(grep '^blend ' <<<"$times")
read -r _ blendwith < <(grep '^blendwith ' <<<"$times")
startup=$(magick_ms a1.bmp b1.bmp)
total=$(magick_ms a.bmp b.bmp)
rm -f out.bmp

printf 'Skin bitmap blends on 1000 x 600 pixels, best of 5, milliseconds.\n'
awk -v s="$skin" -v f="$fresh" -v a="$alphablend" -v w="$blendwith" -v t="$total" -v u="$startup" 'BEGIN {
    m = t - u; if (m < 0.1) m = 0.1
    if (a < 0.01) a = 0.01
    q1 = s / a; q2 = w / m
    printf "%-44s %9.2f\n", "TspBitmap blended onto a device context", s
    printf "%-44s %9.2f\n", "  first draw of a size: fresh memory", f
    printf "%-44s %9.2f\n", "msimg32 AlphaBlend, same pixels", a
    printf "%-44s %9.2f  %s\n", "ratio", q1, (q1 > 1.5) ? "NOT MET (goal <= 1.5)" : "met (goal <= 1.5)"
    printf "%-44s %9.2f\n", "TspEffectBmp.BlendWith (K = 0.5)", w
    printf "%-44s %9.2f  (start-up %.1f ms taken off)\n", "ImageMagick composite -blend 50", m, u
    printf "%-44s %9.2f  %s\n", "ratio", q2, (q2 > 1.5) ? "NOT MET (goal <= 1.5)" : "met (goal <= 1.5)"
    exit (q1 > 1.5 || q2 > 1.5)
}' && echo "goal (ratio <= 1.5): met" || echo "goal (ratio <= 1.5): NOT MET"
