#!/usr/bin/env bash
# Makes the sound tests' fixture files beside this script (sox + oggenc):
#   tone-mono.ogg    - 440 Hz sine, 0.6 s, one channel at 22050 Hz
#   tone-stereo.ogg  - 330 Hz left, 550 Hz right, 0.6 s, two channels at 48000 Hz
#   not-vorbis.ogg   - a text file with the right extension
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sox -n -r 22050 -c 1 -b 16 "$work/mono.wav" synth 0.6 sine 440 fade q 0.005 0.6 0.005 gain -6
sox -n -r 48000 -c 2 -b 16 "$work/stereo.wav" synth 0.6 sine 330 sine 550 fade q 0.005 0.6 0.005 gain -6
oggenc -Q -q 2 -o "$here/tone-mono.ogg" "$work/mono.wav"
oggenc -Q -q 2 -o "$here/tone-stereo.ogg" "$work/stereo.wav"
echo "This is plain text, not an Ogg Vorbis stream." >"$here/not-vorbis.ogg"
