#!/usr/bin/env bash
# bench/batch.sh BUILD_DIR: the batch converter benchmark. bench_batch makes
# ten 6-minute stereo 44.1 kHz 16-bit WAV files, then converts them to
# 128 kbit/s MP3 with one Amplify command (150 %) through the dialog's run;
# Debian's ffmpeg (a Linux program, which cannot be started from inside
# Wine) converts the same files one after the other in the same run:
#   ffmpeg -i FILE -af volume=1.5 -c:a libmp3lame -b:a 128k OUT
# Prints both times and the ratio; the goal is a ratio of at most 1.1. Then,
# to show where the time goes, the same batch run without the command. The
# files (about 640 MB) are removed afterwards.
source "$(dirname "$0")/../scripts/common.sh"
[ $# = 1 ] || die "usage: bench/batch.sh BUILD_DIR"
build=$(cd "$1" && pwd)
exe=$build/bin/bench_batch.exe
[ -f "$exe" ] || die "bench batch: $exe is not built"
command -v ffmpeg >/dev/null || die "bench batch: ffmpeg is missing (scripts/setup installs it)"
data=$build/bench-data/batch
mkdir -p "$data"
trap 'rm -rf "$data"' EXIT
cd "$data"

step "bench batch: making the input files"
"$WINE64" "$exe" make . || die "bench batch: bench_batch could not make its files"
step "bench batch: the batch run"
own=$("$WINE64" "$exe" run . | tr -d '\r' | awk '$1 == "batch_seconds" { print $2 }')
[ -n "$own" ] || die "bench batch: the batch run failed"
step "bench batch: ffmpeg"
mkdir -p ffmpeg-out
start=$EPOCHREALTIME
for f in in/*.wav; do
    ffmpeg -nostdin -v error -i "$f" -af volume=1.5 -c:a libmp3lame -b:a 128k -y "ffmpeg-out/$(basename "$f" .wav).mp3" \
        || die "bench batch: ffmpeg failed on $f"
done
ref=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }')

step "bench batch: the batch run without the command"
plain=$("$WINE64" "$exe" run . plain | tr -d '\r' | awk '$1 == "batch_seconds" { print $2 }')
[ -n "$plain" ] || die "bench batch: the batch run without the command failed"

printf 'Batch conversion, ten 6-minute stereo 44.1 kHz WAV files to 128 kbit/s MP3 with Amplify 150 %%, seconds.\n'
awk -v o="$own" -v r="$ref" 'BEGIN {
    q = r > 0 ? o / r : 0
    printf "%-44s %9.2f\n%-44s %9.2f\nratio %.2f  %s\n", "batch run (under Wine)", o, "ffmpeg, one file after the other", r, q, (q <= 1.1 ? "met (goal <= 1.1)" : "NOT MET (goal <= 1.1)")
}'
awk -v o="$own" -v p="$plain" 'BEGIN {
    printf "  the same run without the command: %.2f s (the chain adds %.1f %%)\n", p, (p > 0 ? 100 * (o - p) / p : 0) }'
