#!/usr/bin/env bash
# Makes the fonts under data/fonts/ with their licence texts:
#   Michroma.ttf         - the Michroma web font (npm @fontsource/michroma, latin
#                          subset) converted to plain TrueType with fontTools
#   DejaVuSans-Bold.ttf  - Debian's fonts-dejavu-core, cut down to U+0020..U+00FF
#   fontawesome.ttf      - Debian's fonts-font-awesome (4.7), unchanged
# Needs npm, fonts-dejavu-core, fonts-font-awesome and python3-fonttools; the
# results are committed, so neither set-up nor the build runs this.
set -euo pipefail
out="$(cd "$(dirname "$0")/../.." && pwd)/data/fonts"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# fontTools comes from Debian's Python, not whatever python3 is first on PATH.
py=/usr/bin/python3
"$py" -c "import fontTools" 2>/dev/null || {
  echo "make_fonts: install python3-fonttools (apt-get install python3-fonttools)" >&2
  exit 1
}

# Michroma: the web font's tables saved without the WOFF wrapper.
(cd "$work" && npm pack --silent @fontsource/michroma >/dev/null && tar xzf fontsource-michroma-*.tgz)
"$py" - "$work/package/files/michroma-latin-400-normal.woff" "$out/Michroma.ttf" <<'PY'
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
font.flavor = None
font.save(sys.argv[2])
PY
cp "$work/package/LICENSE" "$out/Michroma-LICENSE.txt"

# DejaVu Sans Bold: only Basic Latin and Latin-1 are ever drawn with it.
"$py" -m fontTools.subset /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
  --unicodes="U+0020-00FF" --layout-features='*' --name-IDs='*' --name-languages='*' \
  --notdef-outline --output-file="$out/DejaVuSans-Bold.ttf"
cp /usr/share/doc/fonts-dejavu-core/copyright "$out/DejaVuSans-Bold-LICENSE.txt"

# Font Awesome 4.7: the crosshair icons U+F055 and U+F05B.
cp /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf "$out/fontawesome.ttf"
cp /usr/share/doc/fonts-font-awesome/copyright "$out/fontawesome-LICENSE.txt"

ls -l "$out"
