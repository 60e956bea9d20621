#!/usr/bin/env bash
# Makes updown.png: one column, red top row, blue bottom row (image orientation fixture).
set -euo pipefail
cd "$(dirname "$0")"
convert -size 1x2 xc:blue -fill red -draw 'point 0,0' PNG24:updown.png
