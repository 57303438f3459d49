#!/usr/bin/env bash
# bench/http.sh BUILD_DIR: the HTTP client benchmark. A loopback HTTP peer
# (tests/peers/peers.py http) serves one 256 MB body with Content-Length;
# bench_http downloads it with THttpCli into a stream that counts and
# discards, and Debian's curl downloads the same URL (`curl -s -o /dev/null`),
# each best of 3. Prints both and the ratio; the goal is at most 2 x curl.
source "$(dirname "$0")/../scripts/common.sh"
[ $# = 1 ] || die "usage: bench/http.sh BUILD_DIR"
build=$(cd "$1" && pwd)
exe=$build/bin/bench_http.exe
[ -f "$exe" ] || die "bench http: $exe is not built"
command -v curl >/dev/null || die "bench http: curl is missing (scripts/setup installs it)"
bytes=$((256 * 1024 * 1024))
folder=$(mktemp -d)
AE_PEER_LIFETIME=600 python3 "$AE_ROOT/tests/peers/peers.py" http "$folder" &
peer=$!
# The peer ends by our signal, so its exit status is not a failure here.
cleanup() { kill "$peer" 2>/dev/null || true; wait "$peer" 2>/dev/null || true; rm -rf "$folder"; }
trap cleanup EXIT
for _ in $(seq 300); do [ -f "$folder/http.ports" ] && break; sleep 0.1; done
[ -f "$folder/http.ports" ] || die "bench http: the peer did not start"
port=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["http"])' "$folder/http.ports")
url="http://127.0.0.1:$port/big?n=$bytes"
own=$("$WINE64" "$exe" "$port" "$bytes" | tr -d '\r' | awk '$1 == "http_seconds" { print $2 }')
[ -n "$own" ] || die "bench http: bench_http failed"
best=""
for _ in 1 2 3; do
    start=$EPOCHREALTIME
    curl -s -o /dev/null "$url" || die "bench http: curl failed"
    end=$EPOCHREALTIME
    s=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
    if [ -z "$best" ] || awk -v a="$s" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$s; fi
done
printf '%-46s %11s %11s %7s  %s\n' "figure" "THttpCli" "curl" "ratio" "goal"
awk -v o="$own" -v r="$best" 'BEGIN {
    q = r > 0 ? o / r : 0
    printf "%-46s %11.4f %11.4f %7.2f  <= 2    %s\n", "download 256 MB from loopback, best of 3 (s)", o, r, q, (q <= 2 ? "met" : "NOT MET")
}'
