#!/usr/bin/env bash
# Makes the game's sounds under data/audio/, all synthesized with sox and
# encoded as Ogg Vorbis with oggenc:
#   jump.ogg   - a short rising chirp (0.22 s, mono)
#   shot.ogg   - a noise crack over a falling thump (0.35 s, mono)
#   door.ogg   - a door sliding: motor whirr and air, a clunk at the end (1.1 s, mono)
#   plate.ogg  - a pressure plate: a click and a rising two-note chime (0.6 s, mono)
#   exit.ogg   - reaching the exit: a bright rising arpeggio (1.6 s, mono)
#   music.ogg  - a 32 s loop at 120 bpm (Am F C G, bass, plucked arpeggio, pad;
#                stereo) that joins its end to its start without a click
#   music_a.ogg         - calm 24 s loop (Cmaj7 Am7 Fmaj7 G; slow pluck, soft pad; mono, 22 kHz)
#   music_b.ogg         - calm, moving 24 s loop (Dm Bb F C; triangle arpeggio in
#                         sixteenths, walking bass; mono, 22 kHz)
#   music_c.ogg         - tense 20 s loop (Em C Am B; pulsing eighth bass, ticking
#                         hats, square arpeggio; mono, 22 kHz)
#   music_particles.ogg - airy 28 s loop (slow pad chords, sparse high bells, long
#                         reverb, no bass; mono, 22 kHz)
# Every loop joins its end to its start without a click. Needs sox and
# vorbis-tools; the results are committed, so neither set-up nor the build runs this.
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


# --- Campaign effects ------------------------------------------------------
lo=22050
low() { sox -n -r $lo -c 1 -b 16 "$@"; }
# Door: a motor that winds up and down, air hissing past, a clunk when it stops.
low "$work/motor.wav" synth 1.1 sawtooth 55-80 lowpass 400 fade q 0.15 1.1 0.3 gain -10
low "$work/air.wav" synth 1.1 pinknoise bandpass 900 600 fade q 0.3 1.1 0.5 gain -16
low "$work/clunk.wav" synth 0.25 sine 120-50 fade q 0.002 0.25 0.2 gain -3 pad 0.85
sox -m "$work/motor.wav" "$work/air.wav" "$work/clunk.wav" "$work/door.wav" gain -n -2
# Plate: a short click, then two notes a fifth apart.
low "$work/click.wav" synth 0.03 whitenoise highpass 2000 fade q 0.001 0.03 0.02 gain -6
low "$work/ding1.wav" synth 0.3 pluck 659.26 fade q 0.002 0.3 0.2 gain -6 pad 0.05
low "$work/ding2.wav" synth 0.45 pluck 987.77 fade q 0.002 0.45 0.35 gain -6 pad 0.17
sox -m "$work/click.wav" "$work/ding1.wav" "$work/ding2.wav" "$work/plate.wav" gain -n -2 reverb 20 pad 0 0.1
# Exit: C E G C rising, each a bell of a pluck and a quiet sine an octave up.
i=0
for f in 523.25 659.26 783.99 1046.5; do
  low "$work/x$i.wav" synth 1.0 pluck $f sine $((${f%.*} * 2)) remix 1v0.8,2v0.15 fade q 0.003 1.0 0.8 gain -8 pad $(echo "$i * 0.12" | bc -l)
  i=$((i + 1))
done
sox -m "$work"/x?.wav "$work/exit.wav" gain -n -2 reverb 40 pad 0 0.2 trim 0 1.6 fade q 0 1.6 0.3
for fx in door plate exit; do oggenc -Q -q 1 -o "$out/$fx.ogg" "$work/$fx.wav"; done

# --- Campaign music --------------------------------------------------------
# loop OUT SECONDS_PER_CHORD ARP_STEP ARP_VOICE BASS_VOICE BASS_STEPS PAD_GAIN
#      ARP_GAIN BASS_GAIN HATS REVERB
# Plays the chords in `chords` over the roots in `bass` twice (the arpeggio goes
# up the first time, down the second), a pad under each chord, and optional
# ticking hats; arpeggio notes pass a lowpass at $arplow Hz. Every note starts
# and ends at zero amplitude; the reverb's tail is made seamless by rendering
# three passes and keeping the middle one.
loop() {
  local name=$1 chord=$2 step=$3 arpvoice=$4 bassvoice=$5 basssteps=$6 padgain=$7 arpgain=$8 bassgain=$9
  local hats=${10} reverb=${11}
  local dir="$work/$name"
  mkdir -p "$dir"
  local steps bassstep n=0 pass c b k notes
  steps=$(echo "$chord / $step" | bc)
  bassstep=$(echo "scale=4; $chord / $basssteps" | bc)
  for pass in 0 1; do
    for c in "${!chords[@]}"; do
      read -r -a notes <<<"${chords[$c]}"
      for ((b = 0; b < basssteps; b++)); do
        n=$((n + 1))
        if [ "$bassvoice" = none ]; then
          low "$dir/b$(printf %04d $n).wav" trim 0 "$bassstep"
        else
          low "$dir/b$(printf %04d $n).wav" synth "$bassstep" "$bassvoice" "${bass[$c]}" lowpass 700 fade q 0.01 "$bassstep" "$(echo "$bassstep * 0.4" | bc -l)" gain "$bassgain"
        fi
      done
      for ((k = 0; k < steps; k++)); do
        local count=${#notes[@]} i
        if [ $pass -eq 0 ]; then i=$((k % count)); else i=$((count - 1 - k % count)); fi
        if [ "$arpvoice" = bells ] && [ $((k % 4)) -eq 1 -o $((k % 4)) -eq 3 ]; then
          low "$dir/a$(printf %04d $n)$(printf %03d $k).wav" trim 0 "$step"
        elif [ "$arpvoice" = bells ]; then
          low "$dir/a$(printf %04d $n)$(printf %03d $k).wav" synth "$step" sine "$(echo "${notes[$i]} * 2" | bc -l)" \
            fade q 0.005 "$step" "$(echo "$step * 0.9" | bc -l)" gain "$arpgain"
        else
          low "$dir/a$(printf %04d $n)$(printf %03d $k).wav" synth "$step" "$arpvoice" "${notes[$i]}" lowpass "$arplow" \
            fade q 0.003 "$step" "$(echo "$step * 0.5" | bc -l)" gain "$arpgain"
        fi
        if [ "$hats" = 1 ]; then
          low "$dir/h$(printf %04d $n)$(printf %03d $k).wav" synth "$step" whitenoise highpass 7000 \
            fade q 0.001 "$step" "$(echo "$step * 0.8" | bc -l)" gain $([ $((k % 2)) -eq 0 ] && echo -30 || echo -36)
        fi
      done
      low "$dir/p$pass$c.wav" synth "$chord" sine "${notes[0]}" sine "${notes[1]}" sine "${notes[2]}" \
        remix - lowpass 1500 fade q "$(echo "$chord * 0.25" | bc -l)" "$chord" "$(echo "$chord * 0.25" | bc -l)" gain "$padgain"
    done
  done
  local parts=("$dir/bass.wav" "$dir/arp.wav" "$dir/pad.wav")
  sox "$dir"/b*.wav "$dir/bass.wav"
  sox "$dir"/a*.wav "$dir/arp.wav"
  sox "$dir"/p*.wav "$dir/pad.wav"
  if [ "$hats" = 1 ]; then sox "$dir"/h*.wav "$dir/hats.wav"; parts+=("$dir/hats.wav"); fi
  sox -m "${parts[@]}" "$dir/mix.wav"
  local length
  length=$(soxi -D "$dir/mix.wav")
  sox "$dir/mix.wav" "$dir/mix.wav" "$dir/mix.wav" "$dir/mix3.wav"
  sox "$dir/mix3.wav" "$dir/loop.wav" reverb $reverb trim "$length" "$length" remix 1 gain -n -6
  oggenc -Q -q 0 -o "$out/$name.ogg" "$dir/loop.wav"
}

arplow=5000
# Levels 01-02: calm. Cmaj7 Am7 Fmaj7 G, 3 s each, a slow plucked arpeggio.
bass=(65.41 55.00 87.31 98.00)
chords=("261.63 329.63 392.00 493.88" "220.00 261.63 329.63 392.00" "174.61 220.00 261.63 329.63" "196.00 246.94 293.66 392.00")
loop music_a 3 0.375 pluck sine 2 -22 -14 -8 0 "50 50 70"
# Levels 03-04: calm but moving. Dm Bb F C, 3 s each, triangle sixteenths, walking bass.
bass=(73.42 58.27 87.31 65.41)
chords=("293.66 349.23 440.00" "233.08 293.66 349.23" "349.23 440.00 523.25" "261.63 329.63 392.00")
loop music_b 3 0.1875 triangle triangle 4 -24 -20 -9 0 "40 50 60"
# Levels 05-06: tense. Em C Am B, 2.5 s each, pulsing eighth bass, hats, square arpeggio.
bass=(82.41 65.41 55.00 61.74)
chords=("329.63 392.00 493.88" "261.63 329.63 392.00" "220.00 261.63 329.63" "246.94 311.13 369.99")
arplow=2200
loop music_c 2.5 0.125 square sawtooth 10 -26 -26 -14 1 "30 40 50"
arplow=5000
# The particle level: airy. Slow pad chords, sparse high bells, long reverb, no bass.
bass=(0 0 0 0)
chords=("392.00 493.88 587.33" "329.63 392.00 493.88" "261.63 329.63 392.00" "293.66 369.99 440.00")
loop music_particles 3.5 0.4375 bells none 1 -18 -18 0 0 "90 50 100"

ls -l "$out"
