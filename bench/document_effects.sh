#!/usr/bin/env bash
# bench/document_effects.sh BUILD_DIR: bench_document_effects (effects on a
# 10-minute document beside the effects core alone) twice: on the machine as
# it is, then busy (bench/busyload: three cores kept busy by the benchmark's
# own load, the benchmark pinned to the others). The same figures and goals
# both times.
source "$(dirname "$0")/../scripts/common.sh"
source "$(dirname "$0")/busyload"
[ $# = 1 ] || die "usage: bench/document_effects.sh BUILD_DIR"
exe=$(cd "$1" && pwd)/bin/bench_document_effects.exe
[ -f "$exe" ] || die "bench document_effects: $exe is not built"
step "bench document_effects: idle"
"$WINE64" "$exe" | tr -d '\r' || die "bench document_effects: the idle run failed"
trap busy_stop EXIT
busy_start
step "bench document_effects: busy ($BUSY_LOAD)"
echo "busy run: $BUSY_LOAD"
busy_run "$WINE64" "$exe" | tr -d '\r' || die "bench document_effects: the busy run failed"
busy_stop
