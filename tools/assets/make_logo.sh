#!/usr/bin/env bash
# Makes the game's logo for the splash screen, twice as wide as tall:
#   data/textures/fadeaway_light.png - dark text on white (by day)
#   data/textures/fadeaway_dark.png  - light text on black (at night)
# The title over three bars in the HUD's phase colours (red, green, blue), then
# the subtitle. Uses the game's own Michroma font.
set -euo pipefail
cd "$(dirname "$0")/../.."
font=data/fonts/Michroma.ttf
mkdir -p data/textures

# Phase colours of the HUD brackets: (0.7765, 0.0235, 0.0863), (0, 0.5334, 0.2353),
# (0.0745, 0.1529, 0.4078).
red='#c60616'
green='#00883c'
blue='#132768'

make() {  # make OUT BACKGROUND TEXT
  convert -size 1024x512 xc:"$2" -font "$font" -fill "$3" \
    -pointsize 120 -gravity north -annotate +0+110 'TURBINE' \
    -gravity northwest \
    -fill "$red" -draw 'rectangle 212,290 402,302' \
    -fill "$green" -draw 'rectangle 417,290 607,302' \
    -fill "$blue" -draw 'rectangle 622,290 812,302' \
    -fill "$3" -pointsize 34 -gravity north -annotate +0+340 'A Game Between Phases' \
    -type TrueColor -depth 8 -define png:color-type=2 -strip "$1"
  echo "wrote $1"
}

make data/textures/fadeaway_light.png white '#1a1a1a'
make data/textures/fadeaway_dark.png black '#e6e6e6'
