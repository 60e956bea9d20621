# palette_png COLOURS IN OUT: IN cut to a palette of COLOURS colours as OUT
# (pngquant when installed, else ImageMagick), its size said on one line, so
# that a committed picture stays small. Sourced by the screenshot scripts.
palette_png() {
  if command -v pngquant >/dev/null; then
    pngquant --force --speed 1 --output "$3" "$1" "$2"
  else
    convert "$2" -strip -dither FloydSteinberg -colors "$1" "PNG8:$3"
  fi
  echo "$(basename "$0" .sh): $3 ($(( $(stat -c %s "$3") / 1024 )) KB)"
}
