#!/usr/bin/env bash
# Makes the surface textures of the start levels under data/textures/ (64 x 64,
# wrapping; the models repeat them once per unit of length):
#   floor.png  grey tiles        wall.png   pale bricks
#   crate.png  wooden crate      gun.png    dark metal with a light stripe
#   glow.png   the glow colour of glowing parts (orange core, dark rim)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=data/textures
mkdir -p "$out"
# png OUT CONVERT-ARGUMENTS...
png() {
  local target=$1
  shift
  convert "$@" -type TrueColor -depth 8 -define png:color-type=2 -strip "$target"
  echo "wrote $target"
}

png "$out/floor.png" -size 64x64 xc:'#8a8d90' -fill '#6f7275' -draw 'rectangle 0,0 31,31' -draw 'rectangle 32,32 63,63' \
  -fill none -stroke '#505356' -draw 'rectangle 0,0 63,63'
png "$out/wall.png" -size 64x64 xc:'#c9c0b0' -stroke '#8c8274' -strokewidth 2 \
  -draw 'line 0,1 63,1' -draw 'line 0,33 63,33' -draw 'line 16,1 16,33' -draw 'line 48,33 48,63'
png "$out/crate.png" -size 64x64 xc:'#9a6a34' -fill none -stroke '#5e3b16' -strokewidth 6 -draw 'rectangle 3,3 60,60' \
  -strokewidth 4 -draw 'line 6,6 57,57'
png "$out/gun.png" -size 64x64 xc:'#2a2d33' -fill '#b8c4d0' -draw 'rectangle 0,28 63,35'
png "$out/glow.png" -size 64x64 xc:black -fill '#ff9a20' -draw 'rectangle 0,26 63,37'
