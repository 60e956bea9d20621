#!/usr/bin/env bash
# Makes the game's sounds under data/audio/, all synthesized with sox and
# encoded as Ogg Vorbis with oggenc:
#   jump.ogg   - a short rising chirp (0.22 s, mono)
#   shot.ogg   - a noise crack over a falling thump (0.35 s, mono)
#   music.ogg  - a 32 s loop at 120 bpm (Am F C G, bass, plucked arpeggio, pad;
#                stereo) that joins its end to its start without a click
# Needs sox and vorbis-tools; the results are committed, so neither set-up nor
# the build runs this.
set -euo pipefail
out="$(cd "$(dirname "$0")/../.." && pwd)/data/audio"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rate=44100
tone() { sox -n -r $rate -c 1 -b 16 "$@"; }

# Effects: short, loud enough, and nothing alike.
tone "$work/jump.wav" synth 0.22 square 220-700 gain -9 lowpass 2500 fade q 0.004 0.22 0.12
tone "$work/crack.wav" synth 0.35 whitenoise lowpass 5000 fade q 0.001 0.35 0.33 gain -4
tone "$work/thump.wav" synth 0.35 sine 160-45 fade q 0.002 0.35 0.3 gain -2
sox -m "$work/crack.wav" "$work/thump.wav" "$work/shot.wav" gain -n -1
oggenc -Q -q 3 -o "$out/jump.ogg" "$work/jump.wav"
oggenc -Q -q 3 -o "$out/shot.ogg" "$work/shot.wav"

# Music: four chords of 4 s each, played twice with two arpeggio patterns.
# Every note starts and ends at zero amplitude; the reverb tail is made
# seamless by rendering three passes and keeping the middle one.
bass=(110.00 87.31 130.81 98.00)
chords=("440.00 523.25 659.26" "349.23 440.00 523.25" "523.25 659.26 783.99" "392.00 493.88 587.33")
up=(0 1 2 1)
down=(2 1 0 1)
n=0
for pass in 0 1; do
  for c in 0 1 2 3; do
    read -r -a notes <<<"${chords[$c]}"
    for beat in 0 1 2 3; do
      n=$((n + 1))
      tone "$work/b$(printf %03d $n).wav" synth 1.0 triangle "${bass[$c]}" fade q 0.01 1.0 0.35 gain -8
      for step in 0 1 2 3; do
        if [ $pass -eq 0 ]; then i=${up[$step]}; else i=${down[$step]}; fi
        tone "$work/a$(printf %03d $n)$step.wav" synth 0.25 pluck "${notes[$i]}" fade q 0.003 0.25 0.1 gain -14
      done
    done
    tone "$work/p$pass$c.wav" synth 4.0 sine "${notes[0]%.*}" sine "${notes[1]%.*}" sine "${notes[2]%.*}" \
      remix - lowpass 1200 fade q 0.8 4.0 0.8 gain -24
  done
done
sox "$work"/b*.wav "$work/bass.wav"
sox "$work"/a*.wav "$work/arp.wav"
sox "$work"/p*.wav "$work/pad.wav"
# Three passes of the arpeggio so its echo carries over the loop point.
sox "$work/arp.wav" "$work/arp.wav" "$work/arp.wav" "$work/arp3.wav"
sox "$work/arp3.wav" "$work/arp3r.wav" reverb 40 50 60
sox "$work/arp3r.wav" "$work/arp1.wav" trim 32 32 remix 1
sox -M "$work/bass.wav" "$work/arp1.wav" "$work/pad.wav" "$work/music.wav" \
  remix 1,2v0.8,3v0.45 1,2v0.45,3v0.8 gain -n -2
oggenc -Q -q 0 -o "$out/music.ogg" "$work/music.wav"

ls -l "$out"
