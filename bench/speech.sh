#!/usr/bin/env bash
# bench/speech.sh BUILD_DIR: the speech benchmark. bench_speech speaks a
# generated 1,000-word English text to a 44100 Hz stereo WAV with the
# program's own voice (best of 3, in-process); the synthesizer's native
# program speaks the same text to a WAV file in the same run
# (`espeak -v en -f TEXT -w FILE`, wall time, best of 3). Prints both and the
# ratio; the goal is a ratio of at most 1.5 (Wine and the conversion
# included).
source "$(dirname "$0")/../scripts/common.sh"
[ $# = 1 ] || die "usage: bench/speech.sh BUILD_DIR"
build=$(cd "$1" && pwd)
exe=$build/bin/bench_speech.exe
[ -f "$exe" ] || die "bench speech: $exe is not built"
command -v espeak >/dev/null || die "bench speech: the native espeak is missing (scripts/setup installs it)"
data=$build/bench-data/speech
mkdir -p "$data"
"$WINE64" "$exe" text "$data/text.txt" || die "bench speech: bench_speech could not write the text"
own=$(cd "$data" && "$WINE64" "$exe" time .) || die "bench speech: bench_speech failed"
best=""
for _ in 1 2 3; do
    start=$EPOCHREALTIME
    espeak -v en -f "$data/text.txt" -w "$data/native.wav" || die "bench speech: espeak failed"
    end=$EPOCHREALTIME
    ms=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) * 1000 }')
    if [ -z "$best" ] || awk -v a="$ms" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$ms; fi
done
rm -f "$data/native.wav"
printf 'Speech, 1,000 English words to a WAV file, best of 3, milliseconds.\n'
awk -v o="$own" -v n="$best" 'BEGIN {
    q = o / n
    printf "%-44s %9.1f\n%-44s %9.1f\nratio %.2f  %s\n", "own voice, 44100 Hz stereo (under Wine)", o, "native espeak, 22050 Hz mono", n, q, (q <= 1.5 ? "met (goal <= 1.5)" : "NOT MET (goal <= 1.5)")
}'
