#!/usr/bin/env bash
# bench/engine.sh BUILD_DIR: the audio engine benchmark. bench_engine makes
# its input files once (an hour of stereo 44.1 kHz audio as 16-bit WAV and as
# 128 kbit/s MP3, and a minute of WAV) and prints its own figures; Debian's
# ffmpeg (a Linux program, which cannot be started from inside Wine) works on
# the same files in the same run:
#   open:  ffmpeg -i FILE -f f32le -y /dev/null            (best of 2)
#   save:  ffmpeg -i long.wav -c:a libmp3lame -b:a 128k     (one run)
#          ffmpeg -i long.wav -c:a libvorbis -q:a 5         (one run)
#   streaming reader: the hour as 128 kbit/s WMA (made by ffmpeg) and as
#          Musepack (made by mpcenc, standard quality), read in one-second
#          blocks, beside ffmpeg -i FILE -f f32le -y /dev/null (best of 2);
#          for Musepack also the engine's decoder alone, without the blocks
#   very large file: about 2 GiB of 32-bit float stereo WAV (long.wav twice
#          over, 6086 s, made by ffmpeg for the run and removed after it),
#          opened as a document, beside ffmpeg -i FILE -f f32le -y /dev/null
#          (best of 2 each)
#   busy run: the three opens again (bench_engine open FILE, best of 2)
#          beside ffmpeg (best of 2), on a busy machine: three cores kept
#          busy by the benchmark's own load, the engine and ffmpeg pinned to
#          the others (bench/busyload)
#   first opens: every open row comes twice, as the better of two opens in
#          one process (the second after the first document was closed) and
#          as the first open of the process alone, whose blocks' memory is
#          fresh and must be faulted in page by page
#   where the time goes: bench_engine profile long.wav (reading, converting,
#          the blocks' memory, summaries), idle and busy
# Edits (the median of a thousand, each at a random place) on the hour are
# compared with the same edits on the minute, memory
# with frames x channels x 4 bytes (32-bit floats). Prints each figure, its
# reference, the ratio and whether the goal is met.
source "$(dirname "$0")/../scripts/common.sh"
source "$(dirname "$0")/busyload"
[ $# = 1 ] || die "usage: bench/engine.sh BUILD_DIR"
build=$(cd "$1" && pwd)
exe=$build/bin/bench_engine.exe
data=$build/bench-data/engine
[ -f "$exe" ] || die "bench engine: $exe is not built"
command -v ffmpeg >/dev/null || die "bench engine: ffmpeg is missing (scripts/setup installs it)"
mkdir -p "$data"
cd "$data"

seconds() {  # seconds COMMAND...: wall-clock time of the command
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || die "bench engine: $* failed"
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }'
}
best_of_two() {
    local a b
    a=$(seconds "$@")
    b=$(seconds "$@")
    awk -v a="$a" -v b="$b" 'BEGIN { print (a < b ? a : b) }'
}

step "bench engine: making the input files (once)"
"$WINE64" "$exe" make || die "bench engine: bench_engine could not make its files"
if [ ! -f long.wma ]; then
    step "bench engine: making long.wma with ffmpeg (once)"
    ffmpeg -nostdin -v error -i long.wav -c:a wmav2 -b:a 128k -y long.tmp.wma && mv long.tmp.wma long.wma \
        || die "bench engine: ffmpeg could not make long.wma"
fi
command -v mpcenc >/dev/null || die "bench engine: mpcenc is missing (scripts/setup installs musepack-tools)"
if [ ! -f long.mpc ]; then
    step "bench engine: making long.mpc with mpcenc (once)"
    mpcenc --silent --standard --overwrite long.wav long.tmp.mpc >/dev/null 2>&1 && mv long.tmp.mpc long.mpc \
        || die "bench engine: mpcenc could not make long.mpc"
fi
step "bench engine: the engine"
"$WINE64" "$exe" run | tr -d '\r' >engine.txt || die "bench engine: bench_engine failed"
step "bench engine: ffmpeg"
ref_open_wav=$(best_of_two ffmpeg -nostdin -i long.wav -f f32le -y /dev/null)
ref_open_mp3=$(best_of_two ffmpeg -nostdin -i long.mp3 -f f32le -y /dev/null)
ref_save_mp3=$(seconds ffmpeg -nostdin -i long.wav -c:a libmp3lame -b:a 128k -y ffmpeg_out.mp3)
ref_save_ogg=$(seconds ffmpeg -nostdin -i long.wav -c:a libvorbis -q:a 5 -y ffmpeg_out.ogg)
stream() {  # stream FILE: the engine's streaming reader, then ffmpeg
    "$WINE64" "$exe" stream "$1" | tr -d '\r' | awk '$1 == "stream_seconds" { print $2 }'
}
stream_wma=$(stream long.wma)
ref_stream_wma=$(best_of_two ffmpeg -nostdin -i long.wma -f f32le -y /dev/null)
stream_mpc=$(stream long.mpc)
decode_mpc=$("$WINE64" "$exe" decode long.mpc | tr -d '\r' | awk '$1 == "decode_seconds" { print $2 }')
ref_stream_mpc=$(best_of_two ffmpeg -nostdin -i long.mpc -f f32le -y /dev/null)
step "bench engine: a 2 GiB float WAV (made for the run, removed after it)"
trap 'busy_stop; rm -f "$data/float.wav"' EXIT
ffmpeg -nostdin -v error -stream_loop 1 -i long.wav -t 6086 -c:a pcm_f32le -y float.wav \
    || die "bench engine: ffmpeg could not make float.wav"
"$WINE64" "$exe" open float.wav | tr -d '\r' >open_float.txt || die "bench engine: opening float.wav failed"
open_float=$(awk '$1 == "open_seconds" { print $2 }' open_float.txt)
first_open_float=$(awk '$1 == "open_first_seconds" { print $2 }' open_float.txt)
ref_open_float=$(best_of_two ffmpeg -nostdin -i float.wav -f f32le -y /dev/null)
busy_open() {  # busy_open NAME FILE: the engine's opens of FILE, busy, into busy_NAME.txt
    busy_run "$WINE64" "$exe" open "$2" | tr -d '\r' >"busy_$1.txt" || die "bench engine: the busy open of $2 failed"
}
busy_value() { awk -v k="$2" '$1 == k { print $2 }' "busy_$1.txt"; }
busy_start
step "bench engine: busy ($BUSY_LOAD)"
busy_open wav long.wav
busy_ref_open_wav=$(best_of_two busy_run ffmpeg -nostdin -i long.wav -f f32le -y /dev/null)
busy_open mp3 long.mp3
busy_ref_open_mp3=$(best_of_two busy_run ffmpeg -nostdin -i long.mp3 -f f32le -y /dev/null)
busy_open float float.wav
busy_ref_open_float=$(best_of_two busy_run ffmpeg -nostdin -i float.wav -f f32le -y /dev/null)
busy_run "$WINE64" "$exe" profile long.wav | tr -d '\r' >profile_busy.txt || die "bench engine: the busy profile failed"
busy_stop
rm -f float.wav
step "bench engine: where the time of an open goes (idle)"
"$WINE64" "$exe" profile long.wav | tr -d '\r' >profile_idle.txt || die "bench engine: the profile failed"

value() { awk -v k="$1" '$1 == k { print $2 }' engine.txt; }
row() {  # row FIGURE ENGINE REFERENCE GOAL UNIT; no verdict without both figures
    awk -v e="$2" -v r="$3" 'BEGIN { exit !(e != "" && r > 0) }' \
        || die "bench engine: no figure for \"$1\" (engine \"$2\", reference \"$3\")"
    awk -v n="$1" -v e="$2" -v r="$3" -v g="$4" -v u="$5" 'BEGIN {
        ratio = r > 0 ? e / r : 0
        printf "%-46s %11.4g %11.4g %-2s %7.2f  <= %-4s %s\n", n, e, r, u, ratio, g, (ratio <= g ? "met" : "NOT MET")
    }'
}

printf "%-46s %11s %11s %-2s %7s  %s\n" "figure" "engine" "reference" "" "ratio" "goal"
row "open 60 min MP3 (ref: ffmpeg decoding)" "$(value open_mp3_seconds)" "$ref_open_mp3" 1.0 s
row "open 60 min 16-bit WAV (ref: ffmpeg decoding)" "$(value open_wav_seconds)" "$ref_open_wav" 1.0 s
row "open 2 GiB float WAV (ref: ffmpeg decoding)" "$open_float" "$ref_open_float" 1.0 s
row "first open 60 min MP3 (ref: ffmpeg)" "$(value open_mp3_first_seconds)" "$ref_open_mp3" 1.0 s
row "first open 60 min 16-bit WAV (ref: ffmpeg)" "$(value open_wav_first_seconds)" "$ref_open_wav" 1.0 s
row "first open 2 GiB float WAV (ref: ffmpeg)" "$first_open_float" "$ref_open_float" 1.0 s
awk '$1 == "close_seconds" { printf "  closing the float document (its memory goes back to the system): %.3f s\n", $2 }' open_float.txt
row "save 60 min MP3 128k (ref: ffmpeg libmp3lame)" "$(value save_mp3_seconds)" "$ref_save_mp3" 1.2 s
row "save 60 min OGG q5 (ref: ffmpeg libvorbis)" "$(value save_ogg_seconds)" "$ref_save_ogg" 1.2 s
row "read 60 min WMA in blocks (ref: ffmpeg decoding)" "$stream_wma" "$ref_stream_wma" 1.3 s
row "read 60 min Musepack in blocks (ref: ffmpeg)" "$stream_mpc" "$ref_stream_mpc" 1.0 s
# Where the time goes: the decoder alone, without the reader's blocks.
awk -v d="$decode_mpc" -v s="$stream_mpc" 'BEGIN {
    printf "  of which the decoder alone %.4g s; the blocks add %.1f %%\n", d, (d > 0 ? 100 * (s - d) / d : 0) }'
for op in cut paste delete undo; do
    row "$op on 60 min (ref: the same on 1 min)" "$(value long_${op}_seconds)" "$(value short_${op}_seconds)" 2 s
done
row "memory of the 60 min document (ref: samples)" "$(value document_bytes)" "$(value document_ideal_bytes)" 1.1 B
row "after ten cut-and-undo cycles (ref: before)" \
    "$(awk '$1 == "document_bytes" { d = $2 } $1 == "cut_undo_growth_bytes" { g = $2 } END { print d + g }' engine.txt)" \
    "$(value document_bytes)" 1.05 B
# What the 32-bit program can hold: it is large-address-aware, so on 64-bit
# Windows it has 4 GB of address space, of which about 3.5 GB are left for
# samples next to the program, its heap and the decoders.
awk '$1 == "document_bytes" { printf "the 32-bit program holds about %.1f hours of stereo 44.1 kHz audio (%.2f GB per hour in 32-bit floats, about 3.5 GB free for samples)\n", 3.5e9 / $2, $2 / 1e9 }' engine.txt
echo "busy run: $BUSY_LOAD"
row "busy: open 60 min MP3 (ref: ffmpeg decoding)" "$(busy_value mp3 open_seconds)" "$busy_ref_open_mp3" 1.3 s
row "busy: open 60 min 16-bit WAV (ref: ffmpeg)" "$(busy_value wav open_seconds)" "$busy_ref_open_wav" 1.5 s
row "busy: open 2 GiB float WAV (ref: ffmpeg)" "$(busy_value float open_seconds)" "$busy_ref_open_float" 1.3 s
row "busy: first open 60 min MP3 (ref: ffmpeg)" "$(busy_value mp3 open_first_seconds)" "$busy_ref_open_mp3" 1.3 s
row "busy: first open 60 min 16-bit WAV (ref: ffmpeg)" "$(busy_value wav open_first_seconds)" "$busy_ref_open_wav" 1.5 s
row "busy: first open 2 GiB float WAV (ref: ffmpeg)" "$(busy_value float open_first_seconds)" "$busy_ref_open_float" 1.3 s
# Where the time of the first open of the hour of WAV in a process goes,
# idle and busy: reading the file, converting its samples, the blocks'
# memory (allocation and page faults of fresh memory; the builder never
# waits for the threads that fault buffers in ahead, and the share they
# made is named), the summaries, the whole open again after those blocks
# were freed, and fresh memory alone on one thread, in 8 MB pieces and in
# one region, for comparison.
for run in idle busy; do
    awk -v run="$run" '{ v[$1] = $2 } END {
        printf "where a first open goes (%s): read %.3f s, convert %.3f s, blocks (allocation, faults) %.3f s with %d of %d buffers faulted in ahead by other threads, summaries %.3f s; whole open again %.3f s; fresh memory alone on one thread %.3f s in 8 MB pieces, %.3f s in one region\n",
            run, v["profile_read_seconds"], v["profile_decode_seconds"] - v["profile_read_seconds"],
            v["profile_blocks_fresh_seconds"] - v["profile_decode_seconds"],
            v["profile_blocks_faulted_ahead"], v["profile_blocks_buffers"],
            v["profile_summaries_seconds"], v["profile_open_again_seconds"],
            v["profile_fault_seconds"], v["profile_fault_region_seconds"] }' "profile_$run.txt"
done
