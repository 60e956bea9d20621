#!/usr/bin/env bash
# Installs every Debian package the game, its tools and its tests need.
# Idempotent: when all packages are present it installs nothing and says so.
set -euo pipefail

packages=(
  # build
  cmake g++ pkg-config make
  # packaging: dpkg-shlibdeps works out the .deb's dependencies (cpack -G DEB)
  dpkg-dev
  # the engine's libraries
  libsdl1.2-dev libglew-dev libfreetype-dev libdevil-dev libopenal-dev libvorbis-dev
  libbullet-dev libboost-system-dev libglm-dev libx11-dev
  # data the game ships or converts
  fonts-dejavu-core fonts-font-awesome
  # tests: virtual display, input injection, screenshots, audio measurement
  libgtest-dev libgmock-dev xvfb xdotool x11-utils x11-xkb-utils imagemagick sox vorbis-tools
  # benchmarks
  gforth valgrind
  # fuzzing (scripts/fuzz.sh): clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# apt's own output goes to a log; what failed is said in one line below.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
$SUDO apt-get update -qq >"$log" 2>&1 || true
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >>"$log" 2>&1 || true

still=()
for p in "${missing[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    still+=("$p")
  fi
done
if [ ${#still[@]} -ne 0 ]; then
  echo "setup: could not install ${still[*]} (apt said: $(grep -E '^(E|W):' "$log" | head -1))" >&2
  exit 1
fi
echo "setup: done"
