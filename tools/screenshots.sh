#!/usr/bin/env bash
# Plays every level's playthrough (tests/playthrough/*.play) and keeps the frame
# of its `screenshot` line (without one: the last frame before the exit) as
# docs/screenshots/<level>.png, 640x360 and cut to a palette so that each stays
# small. A script with named screenshots (`screenshot NAME`, menus.play) gives
# docs/screenshots/NAME.png for each instead. With every level (no arguments)
# it also draws one frame of level01 in the "full" and the "fast" graphics
# look, at the game's 800x600: docs/screenshots/graphics-full.png and graphics-fast.png. Levels whose playthrough fails keep their old picture; the script then
# ends with status 1. Usage: tools/screenshots.sh [LEVEL ...] (default: all).
# BUILD selects the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD:-build}"
out=docs/screenshots
size=640x360

cmake --build "$build" --target playthrough >/dev/null
export ALSOFT_CONF="${ALSOFT_CONF:-$PWD/tests/data/openal-null.conf}"
# One virtual display for every level when there is none.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

scripts=()
if [ $# -eq 0 ]; then
  scripts=(tests/playthrough/*.play)
else
  for level in "$@"; do scripts+=("tests/playthrough/$level.play"); done
fi

mkdir -p "$out"
raw=$(mktemp --suffix=.png)
shots=$(mktemp -d)
trap 'rm -rf "$raw" "$shots"' EXIT

# A palette of 256 colours keeps a picture near 100 KB instead of 400.
source tools/palette-png.sh
small() { palette_png 256 "$1" "$2"; }
failed=()
for script in "${scripts[@]}"; do
  level=$(basename "$script" .play)
  if ! "$build/tests/playthrough/playthrough" "$script" --size "$size" --screenshot "$raw" --shots "$shots" \
      >"$raw.log" 2>&1; then
    echo "screenshots: $level failed:" >&2
    grep FAILED "$raw.log" >&2 || tail -5 "$raw.log" >&2
    failed+=("$level")
    continue
  fi
  if grep -q '^screenshot [^ ]' "$script"; then
    for shot in "$shots"/*.png; do small "$shot" "$out/$(basename "$shot")"; done
    rm -f "$shots"/*.png
    continue
  fi
  small "$raw" "$out/$level.png"
done
rm -f "$raw.log"

if [ $# -eq 0 ]; then
  for look in full fast; do
    if "$build/tests/playthrough/playthrough" tests/playthrough/level01.play --graphics "$look" --screenshot "$raw" \
        >"$raw.log" 2>&1; then
      small "$raw" "$out/graphics-$look.png"
    else
      echo "screenshots: level01 in the $look look failed" >&2
      failed+=("graphics-$look")
    fi
  done
  rm -f "$raw.log"
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "screenshots: no new picture for ${failed[*]}" >&2
  exit 1
fi
