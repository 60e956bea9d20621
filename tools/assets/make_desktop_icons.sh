#!/usr/bin/env bash
# Makes packaging/icons/NxN/turbine.png, the desktop's icons of the game in the
# hicolor theme's usual sizes: the window icon's emblem (a ring with three
# blades around a hub, as make_icon.sh draws it at 32x32), drawn once large on
# a transparent ground and scaled down, so the small sizes stay smooth.
set -euo pipefail
cd "$(dirname "$0")/../.."
big=$(mktemp --suffix=.png)
trap 'rm -f "$big"' EXIT
# The 32x32 design at 16 times its size.
convert -size 512x512 xc:none \
  -fill none -stroke '#1a3a5a' -strokewidth 48 -draw 'circle 256,256 256,48' \
  -stroke none -fill '#2f80c0' \
  -draw 'polygon 256,256 208,80 304,80' \
  -draw 'polygon 256,256 432,352 384,432' \
  -draw 'polygon 256,256 80,352 128,432' \
  -fill '#f08a11' -draw 'circle 256,256 256,192' \
  "$big"
for size in 16 22 24 32 48 64 128 256; do
  out=packaging/icons/${size}x${size}/turbine.png
  mkdir -p "$(dirname "$out")"
  # No time stamps or other chunks that change from run to run.
  convert "$big" -filter Lanczos -resize ${size}x${size} -strip -depth 8 -define png:exclude-chunks=date,time PNG32:"$out"
  echo "wrote $out"
done
