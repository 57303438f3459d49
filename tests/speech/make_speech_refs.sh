#!/usr/bin/env bash
# tests/speech/make_speech_refs.sh TEXTS OUT_DIR: the speech tests' reference
# files, made on the build machine by the synthesizer's native program of the
# same version: for each line "name<TAB>voice<TAB>text" of TEXTS, NAME.wav,
# the text spoken as plain text (no markup) at the normal rate.
set -euo pipefail
texts=$1 out=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
while IFS=$'\t' read -r name voice text; do
    [ -n "$name" ] || continue
    espeak -v "$voice" -w "$tmp/$name.wav" -- "$text"
done <"$texts"
mkdir -p "$out"
cp "$tmp"/*.wav "$out"/
touch "$out/.complete"
