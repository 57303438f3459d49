#!/usr/bin/env bash
# bench/png.sh BUILD_DIR: the PNG decoding benchmark. bench_png makes the
# pictures (once per build of it) and times the three readers on each
# (the PNG image object, the picture-format reader, the skin library's PNG
# image), in-process,
# best of 5; ImageMagick decodes the same files in the same run
# (`convert FILE null:`, wall time, best of 5) less its start-up, timed the
# same way on a 1 x 1 picture. Prints each figure and the readers' ratios to
# ImageMagick; the goal is a ratio of at most 1.5.
source "$(dirname "$0")/../scripts/common.sh"
[ $# = 1 ] || die "usage: bench/png.sh BUILD_DIR"
build=$(cd "$1" && pwd)
exe=$build/bin/bench_png.exe
data=$build/bench-data/png
[ -f "$exe" ] || die "bench png: $exe is not built"
command -v convert >/dev/null || die "bench png: ImageMagick's convert is missing (scripts/setup installs it)"

pictures=(rgba_idat64k.png rgba_one_idat.png rgb_adam7.png)
describe() {
    case $1 in
        rgba_idat64k.png) echo "4000x3000 RGBA, IDATs <= 65535" ;;
        rgba_one_idat.png) echo "4000x3000 RGBA, one IDAT" ;;
        rgb_adam7.png) echo "4000x3000 RGB, interlaced" ;;
        *) echo "$1" ;;
    esac
}

mkdir -p "$data"
cd "$data"
for f in "${pictures[@]}" pixel.png; do
    if ! [ "$f" -nt "$exe" ]; then
        step "bench png: making the pictures"
        "$WINE64" "$exe" make . >/dev/null || die "bench png: bench_png could not make the pictures"
        break
    fi
done

# The best of 5 wall times of ImageMagick decoding $1, in milliseconds.
magick_ms() {
    local best="" start end ms
    for _ in 1 2 3 4 5; do
        start=$EPOCHREALTIME
        convert "$1" null: || die "bench png: ImageMagick could not decode $1"
        end=$EPOCHREALTIME
        ms=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) * 1000 }')
        if [ -z "$best" ] || awk -v a="$ms" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$ms; fi
    done
    echo "$best"
}

readers=$(mktemp)
trap 'rm -f "$readers"' EXIT
"$WINE64" "$exe" time "${pictures[@]}" >"$readers" || die "bench png: bench_png failed"
startup=$(magick_ms pixel.png)

printf 'PNG decoding, best of 5, milliseconds. ImageMagick: convert FILE null:, less its start-up (%s ms).\n' "$startup"
printf '%-32s %9s %9s %9s %12s %8s %8s %8s  %s\n' picture "reader 1" "reader 2" "reader 3" ImageMagick \
    "ratio 1" "ratio 2" "ratio 3" "goal <= 1.5"
missed=0
while read -r file reader1 reader2 reader3 chunks largest; do
    total=$(magick_ms "$file")
    line=$(awk -v r1="$reader1" -v r2="$reader2" -v r3="$reader3" -v t="$total" -v s="$startup" \
        -v name="$(describe "$file")" 'BEGIN {
        m = t - s; if (m < 0.1) m = 0.1
        q1 = r1 / m; q2 = r2 / m; q3 = r3 / m
        missed = q1 > 1.5 || q2 > 1.5 || q3 > 1.5
        printf "%-32s %9.1f %9.1f %9.1f %12.1f %8.2f %8.2f %8.2f  %s", name, r1, r2, r3, m, q1, q2, q3, \
            missed ? "NOT MET" : "met"
        exit missed
    }') || missed=1
    echo "$line"
    printf '    %s: IDAT chunks %s, the largest %s bytes\n' "$file" "$chunks" "$largest"
done <"$readers"
if [ $missed = 0 ]; then
    echo "goal (ratio <= 1.5): met"
else
    echo "goal (ratio <= 1.5): NOT MET"
fi
