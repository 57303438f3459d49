#!/usr/bin/env bash
# tests/engine/make_musepack.sh OUT.mpc: the engine tests' Musepack file, made
# on the build machine (no Musepack encoder runs inside the tests): two
# seconds of a 1 kHz stereo tone at half scale, by sox and mpcenc.
set -euo pipefail
out=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -n -r 44100 -c 2 -b 16 "$tmp/tone.wav" synth 2 sine 1000 vol 0.5
mpcenc --silent --overwrite "$tmp/tone.wav" "$tmp/tone.mpc" >/dev/null 2>&1
mkdir -p "$(dirname "$out")"
mv "$tmp/tone.mpc" "$out"
