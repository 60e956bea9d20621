#!/usr/bin/env bash
# Sets up, builds and runs every test. With --sanitize: the same in a separate
# AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  flags=(-DTURBINE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi

scripts/setup.sh
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"

source scripts/test-env.sh
# One virtual display for the whole run; tests that need none ignore it.
cd "$build"
if [ -z "${TURBINE_TEST_DISPLAY_READY:-}" ]; then
  exec "${TEST_DISPLAY[@]}" env TURBINE_TEST_DISPLAY_READY=1 ctest --output-on-failure -j"$(nproc)"
fi
exec ctest --output-on-failure -j"$(nproc)"
