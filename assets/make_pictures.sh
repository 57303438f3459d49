#!/usr/bin/env bash
# assets/make_pictures.sh: draws the program's own pictures into assets/:
#
#   splash.png   480 x 300, 32-bit with straight (not premultiplied) alpha. A
#                rounded card with a soft shadow around it, fully
#                transparent at the picture's border, so that its edges
#                fade into the desktop when the splash window blends it.
#   welcome.png  590 x 284, 24-bit. The whole client area of the welcome
#                dialog, which sizes itself to it and puts its white labels,
#                check box and Close button on top of it: a title band
#                (y 0..63), an actions panel (x 12..189, y 76..235), a recent
#                files and tutorial panel (x 202..577, y 76..235) and a plain
#                strip at the bottom (y 236..283) for the check box and the
#                button.
#
# The files are committed; the build only copies them. Run this again after
# changing it (it needs ImageMagick's convert and fonts-dejavu-core, both
# installed by scripts/setup). The output carries no time stamps, so the same
# script and tools draw the same bytes.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
font_dir=/usr/share/fonts/truetype/dejavu
bold=$font_dir/DejaVuSans-Bold.ttf
regular=$font_dir/DejaVuSans.ttf
for f in "$bold" "$regular"; do
    [ -f "$f" ] || { echo "make_pictures: $f is missing (install fonts-dejavu-core)" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "make_pictures: ImageMagick's convert is missing" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Options that keep the PNG files free of dates and other variable chunks.
png_clean=(-strip -define png:exclude-chunks=date,time)

# The draw commands of a row of waveform bars: count bars, step pixels apart
# and width wide, from x0, centred on y, at most half high above and below.
# The envelope is a fixed sum of sines, so every run draws the same bars.
waveform() {
    local x0=$1 y=$2 count=$3 step=$4 width=$5 half=$6
    awk -v x0="$x0" -v y="$y" -v n="$count" -v step="$step" -v w="$width" -v half="$half" 'BEGIN {
        for (i = 0; i < n; i++) {
            t = i / n
            env = sin(3.14159 * t)
            a = env * (0.55 * abs(sin(i * 0.37)) + 0.30 * abs(sin(i * 0.11 + 1.3)) + 0.15 * abs(sin(i * 1.7)))
            h = int(a * half + 1)
            x = x0 + i * step
            printf "rectangle %d,%d %d,%d ", x, y - h, x + w - 1, y + h
        }
    }
    function abs(v) { return v < 0 ? -v : v }'
}

# --- splash.png ------------------------------------------------------------
W=480 H=300
card="roundrectangle 22,16 457,272 18,18"

# The card: a vertical gradient cut to a rounded rectangle (anti-aliased
# corners).
convert -size ${W}x${H} gradient:'#2a5688'-'#0c1a2c' \
    \( -size ${W}x${H} xc:black -fill white -draw "$card" \) \
    -alpha off -compose CopyOpacity -composite "$tmp/card.png"

# The shadow: the card's shape a little lower, black, blurred into soft edges.
# The blur's faint tail would cover the whole picture with alpha 1; it is cut
# to 0, so that the border is clear (a layered window's pixels of alpha 0 are
# the ones that let clicks through).
convert -size ${W}x${H} xc:none -fill 'rgba(0,0,0,0.65)' \
    -draw "roundrectangle 22,22 457,278 18,18" \
    -channel RGBA -blur 0x6 -channel A -fx 'u < 1.5/255 ? 0 : u' +channel "$tmp/shadow.png"

# A thin lighter rim along the card's top edge, and the waveform.
convert -size ${W}x${H} xc:none \
    -fill none -stroke 'rgba(255,255,255,0.18)' -strokewidth 1 -draw "roundrectangle 22.5,16.5 456.5,271.5 18,18" \
    -stroke none -fill 'rgba(120,190,240,0.85)' -draw "$(waveform 45 194 98 4 2 46)" \
    -fill 'rgba(120,190,240,0.30)' -draw "rectangle 45,194 436,194" \
    "$tmp/decor.png"

convert "$tmp/shadow.png" "$tmp/card.png" -compose Over -composite \
    "$tmp/decor.png" -compose Over -composite \
    -font "$bold" -pointsize 40 -fill white -annotate +46+88 'Audio Editor' \
    -font "$regular" -pointsize 13 -fill 'rgba(210,230,250,0.85)' -annotate +49+114 'Edit, record and convert audio' \
    "${png_clean[@]}" PNG32:"$here/splash.png"

# --- welcome.png -------------------------------------------------------------
W=590 H=284
convert -size ${W}x${H} gradient:'#1d3d63'-'#0b1726' \
    -fill 'rgba(0,0,0,0.35)' -draw "rectangle 0,0 589,63" \
    -fill 'rgba(120,190,240,0.55)' -draw "$(waveform 372 32 50 4 2 22)" \
    -fill 'rgba(120,190,240,0.45)' -draw "rectangle 0,63 589,63" \
    -fill 'rgba(255,255,255,0.07)' -draw "roundrectangle 12,76 189,235 8,8" \
    -fill 'rgba(255,255,255,0.07)' -draw "roundrectangle 202,76 577,235 8,8" \
    -font "$bold" -pointsize 24 -fill white -annotate +20+42 'Audio Editor' \
    -alpha off "${png_clean[@]}" PNG24:"$here/welcome.png"

echo "make_pictures: wrote $here/splash.png and $here/welcome.png"
