#!/usr/bin/env bash
# Makes the level textures under data/textures/ (the box models repeat the
# surface ones once per unit of length, and the lit-tiled shader of the ground,
# walls and trim styles repeats them once per metre on scaled blocks; the object
# models map theirs once per face):
#   floor.png   128x128 light floor tile with a fine grid      (wraps)
#   wall.png    128x128 pale wall panels with seams             (wraps)
#   panel.png   128x128 ceiling light panel: bright diffuser in a grey frame
#   trim.png    64x64   dark brushed metal trim with bolts      (wraps)
#   plate.png   128x128 pressure plate: hazard ring, arrow pad in the middle
#   door.png    128x128 sliding door: panels, a light strip, hazard foot
#   slide.png   128x128 projector slide: the facility logo on black (clamp it)
#   phase_red.png, phase_green.png, phase_blue.png        128x128 phase materials,
#               exactly the phase colour with a darker frame and grid
#   phase_red_glow.png, phase_green_glow.png, phase_blue_glow.png  their glow maps:
#               bright edges fading to a dark middle
#   exit.png    256x256 the exit frame: "EXIT" and an arrow on the lintel (upper
#               quarter), chevrons for the posts (lower part); exit_glow.png lights it
#   sign_*.png  256x128 signs: short text and keycaps (rounded keys with their label):
#               move jump crouch gun shift carry plate stack timing look reset noclip end
#   crate.png   64x64 wooden crate    gun.png  64x64 dark metal with a light stripe
#   glow.png    64x64 the glow colour of glowing parts (orange core, dark rim)
# Needs ImageMagick and the DejaVu fonts (fonts-dejavu-core); the results are
# committed, so neither set-up nor the build runs this.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=data/textures
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
[ -f "$font" ] || font=data/fonts/DejaVuSans-Bold.ttf

# png OUT CONVERT-ARGUMENTS...
png() {
  local target=$1
  shift
  convert "$@" -type TrueColor -depth 8 -define png:color-type=2 -strip "$target"
  echo "wrote $target"
}

# --- Surfaces --------------------------------------------------------------

# Floor: light grey, a fine grid every 16 px (12.5 cm), a darker seam at the tile edge.
grid=()
for p in 16 32 48 64 80 96 112; do grid+=(-draw "line $p,0 $p,127" -draw "line 0,$p 127,$p"); done
png "$out/floor.png" -size 128x128 xc:'#d0d4d8' -stroke '#bcc1c6' -strokewidth 1 "${grid[@]}" \
  -stroke '#a4aab0' -draw 'line 64,0 64,127' -draw 'line 0,64 127,64' \
  -stroke '#858b92' -strokewidth 2 -fill none -draw 'rectangle 0,0 127,127'

# Wall: two pale panels per metre, a dark seam between them and a light bevel.
png "$out/wall.png" -size 128x128 xc:'#e2e5e8' \
  -fill '#d2d6da' -draw 'rectangle 0,100 127,127' \
  -stroke '#f4f6f8' -strokewidth 2 -draw 'line 3,3 3,124' -draw 'line 67,3 67,124' -draw 'line 3,3 124,3' \
  -stroke '#6f767e' -strokewidth 2 -draw 'line 0,0 127,0' -draw 'line 0,0 0,127' -draw 'line 64,0 64,127' \
  -stroke '#a8aeb4' -strokewidth 1 -draw 'line 0,100 127,100'

# Ceiling panel: a bright cool diffuser with faint louvres inside a grey frame.
louvres=()
for p in 32 64 96; do louvres+=(-draw "line $p,12 $p,115"); done
png "$out/panel.png" -size 128x128 xc:'#8a9097' -fill '#f6f9ff' -draw 'rectangle 10,10 117,117' \
  -stroke '#dfe6f0' -strokewidth 2 "${louvres[@]}"

# Trim: dark metal, brushed along its length, bolts at the ends.
png "$out/trim.png" -size 64x64 xc:'#434951' -seed 7 -attenuate 0.25 +noise Gaussian -motion-blur 0x12+0 \
  -fill '#6a727c' -draw 'rectangle 0,0 63,3' -draw 'rectangle 0,60 63,63' \
  -fill '#8a939c' -draw 'circle 8,32 8,28' -draw 'circle 56,32 56,28'

# Pressure plate: yellow and black hazard ring round a steel pad with an arrow down.
png "$out/plate.png" -size 128x128 xc:'#f2c200' \
  -fill '#1c1c1c' \
  -draw 'polygon 0,0 14,0 0,14' -draw 'polygon 28,0 42,0 0,42 0,28' -draw 'polygon 56,0 70,0 0,70 0,56' \
  -draw 'polygon 84,0 98,0 0,98 0,84' -draw 'polygon 112,0 126,0 0,126 0,112' \
  -draw 'polygon 127,13 127,27 27,127 13,127' -draw 'polygon 127,41 127,55 55,127 41,127' \
  -draw 'polygon 127,69 127,83 83,127 69,127' -draw 'polygon 127,97 127,111 111,127 97,127' \
  -fill '#9ba3ab' -stroke '#5d646c' -strokewidth 3 -draw 'rectangle 18,18 109,109' \
  -stroke none -fill '#3a4048' -draw 'polygon 64,94 38,62 54,62 54,34 74,34 74,62 90,62'

# Door: two tall panels, a lit window strip across the middle, a hazard foot.
png "$out/door.png" -size 128x128 xc:'#b9c0c7' \
  -fill '#aab1b8' -draw 'rectangle 6,6 60,92' -draw 'rectangle 68,6 122,92' \
  -stroke '#555c64' -strokewidth 3 -draw 'line 64,0 64,127' -stroke none \
  -fill '#2c3138' -draw 'rectangle 0,0 127,3' -draw 'rectangle 0,0 3,127' -draw 'rectangle 124,0 127,127' \
  -fill '#8fd8ff' -draw 'rectangle 14,40 114,50' \
  -fill '#f2c200' -draw 'rectangle 0,104 127,127' \
  -fill '#1c1c1c' -draw 'polygon 0,104 10,104 0,114' -draw 'polygon 20,104 32,104 12,127 0,127 0,124' \
  -draw 'polygon 44,104 56,104 36,127 24,127' -draw 'polygon 68,104 80,104 60,127 48,127' \
  -draw 'polygon 92,104 104,104 84,127 72,127' -draw 'polygon 116,104 127,104 127,106 108,127 96,127'

# Projector slide: the facility emblem (a ring, three blades, the hub) and its name on black.
png "$out/slide.png" -size 128x128 xc:black -fill none -stroke '#d8f0ff' -strokewidth 6 -draw 'circle 64,54 64,16' \
  -stroke none -fill '#d8f0ff' \
  -draw 'polygon 64,54 56,22 72,22' -draw 'polygon 64,54 96,74 88,86' -draw 'polygon 64,54 40,86 32,74' \
  -fill '#ffb000' -draw 'circle 64,54 64,46' \
  -font "$font" -fill '#d8f0ff' -pointsize 15 -gravity south -annotate +0+6 'TEST SITE'

# --- Phase materials and their glow maps ----------------------------------

# phase NAME COLOUR DARK: the exact phase colour inside a darker frame with a fine
# grid; the glow map is the colour at the edges fading to black in the middle.
phase() {
  local name=$1 colour=$2 dark=$3
  local lines=()
  for p in 32 64 96; do lines+=(-draw "line $p,10 $p,117" -draw "line 10,$p 117,$p"); done
  png "$out/phase_$name.png" -size 128x128 xc:"$colour" -stroke "$dark" -strokewidth 1 "${lines[@]}" \
    -fill none -strokewidth 8 -draw 'rectangle 4,4 123,123' \
    -stroke white -strokewidth 2 -draw 'rectangle 9,9 118,118'
  png "$out/phase_${name}_glow.png" -size 128x128 xc:black \
    -fill none -stroke "$colour" -strokewidth 12 -draw 'rectangle 6,6 121,121' \
    -blur 0x5 -stroke "$colour" -strokewidth 4 -draw 'rectangle 2,2 125,125'
}
phase red '#ff0000' '#a00000'
phase green '#00ff00' '#00a000'
phase blue '#0000ff' '#0000a0'

# --- Exit ------------------------------------------------------------------

# The lintel's front maps the upper quarter (256x64: EXIT and an arrow); the posts
# and the rest map the lower part (amber chevrons pointing up).
chevrons=()
for y in 80 120 160 200 240; do
  chevrons+=(-draw "polygon 128,$((y - 14)) 200,$((y + 14)) 200,$((y + 26)) 128,$((y - 2)) 56,$((y + 26)) 56,$((y + 14))")
done
exit_art() {  # exit_art OUT BODY CHEVRON BANNER TEXT
  png "$1" -size 256x256 xc:"$2" \
    -fill "$3" "${chevrons[@]}" \
    -fill "$4" -draw 'rectangle 0,0 255,63' \
    -fill none -stroke "$5" -strokewidth 4 -draw 'rectangle 6,6 249,57' -stroke none \
    -font "$font" -fill "$5" -pointsize 46 -gravity northwest -annotate +24+6 'EXIT' \
    -draw 'polygon 170,22 206,22 206,12 236,32 206,52 206,42 170,42'
}
# Amber, not a phase colour: the exit never reads as something to shift. The
# banner is a lit sign: bright letters on black, glowing.
exit_art "$out/exit.png" '#ffa800' '#d87a00' '#1c1c1c' '#ffd36a'
exit_art "$out/exit_glow.png" '#3a2600' '#ffa800' '#000000' '#ffb000'

# --- Signs -----------------------------------------------------------------

bg='#1c2530'
ink='#f2f5f8'
args=()
# text CX CY POINTSIZE TEXT [COLOUR]: text centred on (CX, CY).
text() {
  args+=(-font "$font" -fill "${5:-$ink}" -pointsize "$3" -gravity center
    -annotate "$(printf '%+d%+d' $(($1 - 128)) $(($2 - 64)))" "$4" -gravity northwest)
}
# cap X Y W H LABEL [POINTSIZE] [RIM]: a keycap, its shadow, and the label centred.
cap() {
  local x=$1 y=$2 w=$3 h=$4 label=$5 size=${6:-22} rim=${7:-'#8d99a6'}
  args+=(-stroke none -fill '#0b0f14' -draw "roundrectangle $x,$((y + 4)) $((x + w)),$((y + h + 4)) 7,7"
    -fill '#e8edf2' -stroke "$rim" -strokewidth 3 -draw "roundrectangle $x,$y $((x + w)),$((y + h)) 7,7" -stroke none)
  text $((x + w / 2)) $((y + h / 2 - 1)) "$size" "$label" '#1c2530'
}
# mouse X Y [LIT]: a mouse 30x46, its left button lit when LIT is given.
mouse() {
  args+=(-fill '#e8edf2' -stroke '#8d99a6' -strokewidth 3 -draw "roundrectangle $1,$2 $(($1 + 30)),$(($2 + 46)) 14,14"
    -stroke '#8d99a6' -draw "line $(($1 + 15)),$2 $(($1 + 15)),$(($2 + 18))" -draw "line $1,$(($2 + 18)) $(($1 + 30)),$(($2 + 18))" -stroke none)
  [ -n "${3:-}" ] && args+=(-fill '#ffb000' -draw "roundrectangle $(($1 + 3)),$(($2 + 3)) $(($1 + 13)),$(($2 + 16)) 6,6")
  return 0
}
# sign NAME: writes sign_NAME.png from the collected args on a framed dark board.
sign() {
  png "$out/sign_$1.png" -size 256x128 xc:"$bg" -fill none -stroke '#3d4a5a' -strokewidth 4 -draw 'rectangle 2,2 253,125' \
    -stroke none -fill '#ffb000' -draw 'rectangle 4,4 251,8' "${args[@]}"
  args=()
}

mouse 24 22
text 39 100 22 'LOOK'
cap 146 16 36 34 W
cap 106 54 36 34 A
cap 146 54 36 34 S
cap 186 54 36 34 D
text 164 106 22 'MOVE'
sign move

text 128 38 34 'JUMP'
cap 38 64 180 40 SPACE 22
sign jump

text 128 38 34 'CROUCH'
cap 78 64 100 40 CTRL 22
sign crouch

cap 18 20 36 34 1 22 '#ff0000'
cap 60 20 36 34 2 22 '#00c000'
cap 102 20 36 34 3 22 '#0000ff'
text 196 38 22 'COLOUR'
mouse 30 66 lit
text 156 90 22 'CLICK SHOOTS'
sign gun

cap 12 18 74 34 SHIFT 17
text 98 35 24 '+'
cap 110 18 34 34 1 22 '#ff0000'
cap 150 18 34 34 2 22 '#00c000'
cap 190 18 34 34 3 22 '#0000ff'
cap 12 66 74 34 SHIFT 17
text 98 83 24 '+'
cap 110 66 34 34 4 22
text 196 83 20 'ALL'
text 128 117 14 'YOUR OWN PHASE'
sign shift

cap 20 20 38 36 E 24
text 162 38 20 'PICK UP / DROP'
mouse 24 66 lit
text 156 90 22 'CLICK THROWS'
sign carry

text 128 30 24 'CRATE ON PLATE'
args+=(-fill '#9a6a34' -stroke '#5e3b16' -strokewidth 3 -draw 'rectangle 36,56 72,90' -stroke none
  -fill '#f2c200' -draw 'rectangle 24,92 84,100')
text 166 62 24 'OPENS'
text 166 92 24 'THE DOOR'
sign plate

args+=(-fill '#9a6a34' -stroke '#5e3b16' -strokewidth 3 -draw 'rectangle 26,78 56,108' -draw 'rectangle 58,78 88,108'
  -draw 'rectangle 42,46 72,76' -stroke none -fill '#e8edf2' -draw 'polygon 57,16 70,34 62,34 62,42 52,42 52,34 44,34')
text 170 50 26 'STACK'
text 170 84 22 'TO CLIMB'
sign stack

text 128 34 26 'WAIT FOR'
text 128 68 26 'THE PLATFORM'
args+=(-fill none -stroke '#ffb000' -strokewidth 3 -draw 'circle 128,100 128,88' -draw 'line 128,100 128,92'
  -draw 'line 128,100 134,100' -stroke none)
sign timing

args+=(-fill '#e8edf2' -draw 'ellipse 56,64 40,22 0,360' -fill '#2a7fff' -draw 'circle 56,64 56,50'
  -fill '#0b0f14' -draw 'circle 56,64 56,57')
text 172 48 28 'LOOK AT'
text 172 82 28 'THE EYE'
sign look

text 128 28 20 'STUCK? SHOOT OR'
text 128 56 20 'STEP ON THE RESET'
args+=(-fill none -stroke '#ffb000' -strokewidth 5 -draw 'arc 108,76 148,116 -60,240' -stroke none
  -fill '#ffb000' -draw 'polygon 112,84 104,98 122,96')
text 196 97 16 'RESTART'
sign reset

cap 40 14 60 36 F10 20
text 160 32 28 'FLY'
cap 8 60 32 32 W 18
cap 44 60 32 32 A 18
cap 80 60 32 32 S 18
cap 116 60 32 32 D 18
text 165 75 24 '+'
cap 182 60 32 32 R 18
cap 218 60 32 32 F 18
text 200 112 14 'UP / DOWN'
text 78 112 14 'MOVE'
sign noclip

text 128 40 30 'YOU FINISHED!'
text 128 76 18 'THE EXIT STARTS OVER'
args+=(-fill '#ff0000' -draw 'rectangle 64,100 104,106' -fill '#00ff00' -draw 'rectangle 108,100 148,106'
  -fill '#0000ff' -draw 'rectangle 152,100 192,106')
sign end

# --- Older surfaces --------------------------------------------------------

png "$out/crate.png" -size 64x64 xc:'#9a6a34' -fill none -stroke '#5e3b16' -strokewidth 6 -draw 'rectangle 3,3 60,60' \
  -strokewidth 4 -draw 'line 6,6 57,57'
png "$out/gun.png" -size 64x64 xc:'#2a2d33' -fill '#b8c4d0' -draw 'rectangle 0,28 63,35'
png "$out/glow.png" -size 64x64 xc:black -fill '#ff9a20' -draw 'rectangle 0,26 63,37'
