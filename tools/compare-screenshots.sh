#!/usr/bin/env bash
# Plays every level's playthrough (tests/playthrough/level*.play) with two
# builds' playthrough runners and compares the two screenshots of each level
# (800x600): PSNR over RGB and the largest difference of one channel (0-255),
# as ImageMagick's compare measures them. Extra arguments go to the second
# runner (e.g. --graphics fast to compare the fast look against the full one).
# Usage: tools/compare-screenshots.sh BEFORE_BUILD AFTER_BUILD [RUNNER ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
before="${1:?usage: tools/compare-screenshots.sh BEFORE_BUILD AFTER_BUILD [ARGS...]}"
after="${2:?usage: tools/compare-screenshots.sh BEFORE_BUILD AFTER_BUILD [ARGS...]}"
shift 2
export ALSOFT_CONF="${ALSOFT_CONF:-$PWD/tests/data/openal-null.conf}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$before" "$after" "$@"
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for script in tests/playthrough/level*.play; do
  level=$(basename "$script" .play)
  [[ "$level" == *-recorded ]] && continue
  "$before/tests/playthrough/playthrough" "$script" --screenshot "$out/$level-before.png" >/dev/null 2>&1 ||
    { echo "$level: the first build's playthrough failed"; continue; }
  "$after/tests/playthrough/playthrough" "$script" --screenshot "$out/$level-after.png" "$@" >/dev/null 2>&1 ||
    { echo "$level: the second build's playthrough failed"; continue; }
  psnr=$(compare -metric PSNR "$out/$level-before.png" "$out/$level-after.png" null: 2>&1 || true)
  largest=$(compare -metric PAE "$out/$level-before.png" "$out/$level-after.png" null: 2>&1 || true)
  # PAE prints "raw (normalised)": the normalised part times 255 is the channel difference.
  channel=$(echo "$largest" | sed -n 's/.*(\(.*\)).*/\1/p' | awk '{printf "%d", $1 * 255 + 0.5}')
  echo "$level: PSNR $psnr dB, largest channel difference ${channel:-$largest}"
done
