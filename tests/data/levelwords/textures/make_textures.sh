#!/usr/bin/env bash
# Makes the plain-colour textures of the level-word fixtures (4 x 4 pixels each).
set -euo pipefail
cd "$(dirname "$0")"
convert -size 4x4 xc:'#ff0000' PNG24:red.png
convert -size 4x4 xc:'#00ff00' PNG24:green.png
convert -size 4x4 xc:'#ffffff' PNG24:white.png
