#!/usr/bin/env bash
# Draws the result of each step of chapter 1 of docs/level-language.md ("A first
# level, step by step") with the playthrough runner, as
# docs/screenshots/tutorial-stepN.png (480x270, cut to a palette so that each
# stays small). The level of step N is the chapter's code up to the end of that
# step, read from the document as tests/playthrough/TutorialTest.cpp reads it
# (every indented line but the shell commands), laid in a data folder of its
# own over the game's. Each is played from its start: four and a half seconds for the
# crate to fall and the level's name to go, the picture, then the console asks for the next level (the
# steps before the exit have none), so a step that logs an error fails and
# keeps its old picture; the script then ends with status 1.
# Usage: tools/tutorial-screenshots.sh. BUILD selects the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD:-build}"
out=docs/screenshots
size=480x270
document=docs/level-language.md

cmake --build "$build" --target playthrough >/dev/null
export ALSOFT_CONF="${ALSOFT_CONF:-$PWD/tests/data/openal-null.conf}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/levels/mylevels" "$work/shots" "$out"

# The chapter's code, each line prefixed with its step's number.
awk '
  /^## / { chapter = ($0 ~ /^## 1\./) }
  chapter && /^### Step [0-9]+:/ { step = $3 + 0 }
  chapter && /^    / && !/build\/game/ { print step "\t" substr($0, 5) }
' "$document" >"$work/chapter"
steps=$(cut -f1 "$work/chapter" | sort -n | uniq | tail -1)

source tools/palette-png.sh
small() { palette_png 64 "$1" "$2"; }

failed=()
for step in $(seq 1 "$steps"); do
  level="mylevels/step$step.lvl"
  awk -F '\t' -v last="$step" '$1 <= last { print $2 }' "$work/chapter" >"$work/levels/$level"
  cat >"$work/step$step.play" <<EOF
level $level
expect gamma/level01.lvl
wait 4.5
screenshot tutorial-step$step
tap key96
type s" gamma/level01.lvl" load-level
wait 0.5
EOF
  if ! "$build/tests/playthrough/playthrough" "$work/step$step.play" --data "$work" --size "$size" \
      --shots "$work/shots" >"$work/log" 2>&1; then
    echo "tutorial-screenshots: step $step failed:" >&2
    tail -5 "$work/log" >&2
    failed+=("step $step")
    continue
  fi
  small "$work/shots/tutorial-step$step.png" "$out/tutorial-step$step.png"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "tutorial-screenshots: no new picture for ${failed[*]}" >&2
  exit 1
fi
