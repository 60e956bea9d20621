#!/usr/bin/env bash
# Makes data/icons/default.bmp, the window icon: a 32x32 turbine emblem (a ring
# with three blades around a hub) on magenta, the colour the game keys out.
# SDL 1.2 reads the old BMP3 layout, so write that, 24 bits per pixel.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=data/icons/default.bmp
mkdir -p "$(dirname "$out")"
convert -size 32x32 xc:'#ff00ff' +antialias \
  -fill none -stroke '#1a3a5a' -strokewidth 3 -draw 'circle 16,16 16,3' \
  -stroke none -fill '#2f80c0' \
  -draw 'polygon 16,16 13,5 19,5' \
  -draw 'polygon 16,16 27,22 24,27' \
  -draw 'polygon 16,16 5,22 8,27' \
  -fill '#f08a11' -draw 'circle 16,16 16,12' \
  -type TrueColor BMP3:"$out"
echo "wrote $out"
