#!/usr/bin/env bash
# Sets up, builds and starts the game from its data folder. Without DISPLAY the
# game runs on a virtual X display (Xvfb), and this script says so.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -DTURBINE_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target turbine levelcheck levelplay

cd build/game
if [ -z "${DISPLAY:-}" ]; then
  echo "run: DISPLAY is not set; starting the game on a virtual X display (Xvfb)"
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ./turbine
fi
exec ./turbine
