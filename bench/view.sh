#!/usr/bin/env bash
# bench/view.sh BUILD_DIR: the editor control's display. bench_view makes its
# input files (60 minutes and 1 minute of stereo WAV) once in
# BUILD_DIR/bench-data/view and prints its figures: the full redraw of the
# hour beside the minute at full zoom and at a 10-second zoom (with the
# 16.7 ms of one frame at 60 Hz), the cost of the waveform summaries beside
# decoding, the spectral view's first and cached draw, and one feed of the
# frequency analysis window beside one frame at 60 Hz (no Debian tool draws
# this picture, so the frame time is the reference).
source "$(dirname "$0")/../scripts/common.sh"
[ $# = 1 ] || die "usage: bench/view.sh BUILD_DIR"
build=$(cd "$1" && pwd)
exe=$build/bin/bench_view.exe
[ -f "$exe" ] || die "bench view: $exe is not built"
mkdir -p "$build/bench-data/view"
cd "$build/bench-data/view"
"$WINE64" "$exe"
