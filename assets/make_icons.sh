#!/usr/bin/env bash
# assets/make_icons.sh: draws the edition icons and the zoom button images
# into assets/icons/:
#
#   VelmoraIcon.ico, QuindleIcon.ico, z04.ico, z03.ico, z01.ico
#       the window icons of the editions (16, 32 and 48 pixels each): a
#       rounded tile in the edition's colour with a white waveform.
#   zoom_in.png, zoom_out.png, zoom_selection.png, zoom_full.png
#       16 x 16, 32-bit with alpha: the glyphs of the four zoom buttons
#       (items 0, 1, 2 and 7 of the zoom image list).
#   zoom_previous.png, zoom_next.png, zoom_vertical_in.png,
#   zoom_vertical_out.png
#       16 x 16, 32-bit with alpha: items 3 to 6 of the zoom image list,
#       which no button shows.
#   audiofile.ico
#       16 x 16: a page with a waveform, the icon of each file in the batch
#       converter's file list.
#   rec_record.png, rec_pause.png, rec_delete.png, rec_timer.png,
#   rec_mixer.png, rec_settings.png
#       24 x 24, 32-bit with soft (anti-aliased) alpha edges: glyphs 0 to 5
#       of the recording window's skinned buttons (record, pause, delete,
#       timer record, mixer, settings).
#   cd_lookup.png
#       16 x 16, 32-bit with alpha: the glyph of the Load Audio CD dialog's
#       lookup button (a disc with a small globe).
#
# The files are committed; the build only compiles them into the program's
# resources (icons.rc). Run this again after changing it (ImageMagick's
# convert). The output carries no time stamps.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$here/icons
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
png_clean=(-strip -define png:exclude-chunks=date,time)

icon() {  # name colour
    local name=$1 colour=$2 sizes=()
    for s in 16 32 48; do
        local r=$((s / 6)) m=$((s / 2)) w=$((s / 8 > 0 ? s / 8 : 1))
        local bars=""
        for i in 1 2 3 4 5; do
            local x=$((s * i / 6)) h=$(( (s / 3) * ((i * 7) % 5 + 1) / 5 + 1 ))
            bars+="line $x,$((m - h)) $x,$((m + h)) "
        done
        convert -size ${s}x${s} xc:none -fill "$colour" -draw "roundrectangle 0,0 $((s - 1)),$((s - 1)) $r,$r" \
            -stroke white -strokewidth $w -draw "$bars" "${png_clean[@]}" "PNG32:$tmp/$name-$s.png"
        sizes+=("$tmp/$name-$s.png")
    done
    convert "${sizes[@]}" "$out/$name.ico"
}

icon VelmoraIcon '#2a6bd1'
icon QuindleIcon '#1f9d6b'
icon z04 '#c2552a'
icon z03 '#7a3fb8'
icon z01 '#b8902a'

glyph() {  # name draw
    convert -size 16x16 xc:none -stroke '#1a4f9c' -strokewidth 2 -fill none -draw "$2" "${png_clean[@]}" \
        "PNG32:$out/$1.png"
}
glyph zoom_in "circle 6,6 6,1 line 10,10 15,15 line 4,6 8,6 line 6,4 6,8"
glyph zoom_out "circle 6,6 6,1 line 10,10 15,15 line 4,6 8,6"
glyph zoom_selection "rectangle 2,4 13,11 line 5,7 10,7"
glyph zoom_full "rectangle 1,3 14,12 line 4,7 11,7 line 4,5 4,9 line 11,5 11,9"
glyph zoom_previous "line 10,3 5,8 line 5,8 10,13 line 3,2 3,14"
glyph zoom_next "line 6,3 11,8 line 11,8 6,13 line 13,2 13,14"
glyph zoom_vertical_in "line 8,2 8,14 line 5,5 8,2 line 11,5 8,2 line 5,11 8,14 line 11,11 8,14"
glyph zoom_vertical_out "line 2,8 14,8 line 8,3 8,6 line 8,10 8,13"

# A page with a folded corner and a short waveform.
convert -size 16x16 xc:none -fill white -stroke '#5a6473' -strokewidth 1 \
    -draw "polygon 2.5,0.5 10.5,0.5 13.5,3.5 13.5,15.5 2.5,15.5" -draw "line 10.5,0.5 10.5,3.5 line 10.5,3.5 13.5,3.5" \
    -stroke '#2a6bd1' -draw "line 5,9 5,11 line 7,6 7,13 line 9,8 9,11 line 11,7 11,12" \
    "${png_clean[@]}" "PNG32:$tmp/audiofile-16.png"
convert "$tmp/audiofile-16.png" "$out/audiofile.ico"

# The recording window's button glyphs: shapes drawn anti-aliased on a clear
# 24 x 24 canvas, so that their edges are partly transparent.
rec_glyph() {  # name draw-arguments...
    local name=$1
    shift
    convert -size 24x24 xc:none "$@" "${png_clean[@]}" "PNG32:$out/$name.png"
}
rec_glyph rec_record -fill '#d62b2b' -stroke '#8c1414' -strokewidth 1.5 -draw "circle 12,12 12,3.5"
rec_glyph rec_pause -fill '#2f5fa8' -stroke '#1b3a6b' -strokewidth 1 \
    -draw "roundrectangle 5.5,4.5 10.5,19.5 1.5,1.5" -draw "roundrectangle 13.5,4.5 18.5,19.5 1.5,1.5"
rec_glyph rec_delete -stroke '#b02020' -strokewidth 3.5 -draw "line 6,6 18,18" -draw "line 18,6 6,18"
rec_glyph rec_timer -fill white -stroke '#3b4a5c' -strokewidth 2 -draw "circle 12,12 12,3" \
    -stroke '#3b4a5c' -strokewidth 1.5 -draw "line 12,12 12,6.5" -draw "line 12,12 16,14" \
    -fill '#d62b2b' -stroke none -draw "circle 18.5,18.5 18.5,15"
rec_glyph rec_mixer -stroke '#4a5563' -strokewidth 1.5 -draw "line 6,3 6,21" -draw "line 12,3 12,21" \
    -draw "line 18,3 18,21" -fill '#2f8f5a' -stroke '#1d5c39' -strokewidth 1 \
    -draw "roundrectangle 3.5,13.5 8.5,17.5 1,1" -draw "roundrectangle 9.5,5.5 14.5,9.5 1,1" \
    -draw "roundrectangle 15.5,10.5 20.5,14.5 1,1"
gear_teeth=()
for angle in 0 45 90 135 180 225 270 315; do
    gear_teeth+=(-draw "push graphic-context translate 12,12 rotate $angle roundrectangle -2.2,-11 2.2,-6 0.8,0.8 pop graphic-context")
done
rec_glyph rec_settings -fill '#6b7480' -stroke '#3d434b' -strokewidth 1 "${gear_teeth[@]}" -draw "circle 12,12 12,4.5" \
    -fill '#f0f0f0' -draw "circle 12,12 12,8.5"

# The lookup button's glyph: a silver disc with its hole, and a blue globe
# over its lower right quarter.
convert -size 16x16 xc:none -fill '#d8dde3' -stroke '#6b7480' -strokewidth 1 -draw "circle 7,7 7,0.5" \
    -fill white -draw "circle 7,7 7,5" -fill '#2a6bd1' -stroke '#1a4f9c' -draw "circle 11.5,11.5 11.5,7.5" \
    -stroke white -strokewidth 0.8 -fill none -draw "line 8,11.5 15,11.5" -draw "ellipse 11.5,11.5 1.6,3.6 0,360" \
    "${png_clean[@]}" "PNG32:$out/cd_lookup.png"
