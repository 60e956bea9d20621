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

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
# TLS is no root for the leak check: LeakSanitizer's tracer can crash at exit while
# walking thread-local blocks the GL driver's JIT leaves behind. This only adds
# reports (suppressed in lsan.supp where they are the loader's or a driver's).
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0:use_tls=0"
# Views own a sound player; tests that do not listen get the silent backend.
export ALSOFT_CONF="${ALSOFT_CONF:-$PWD/tests/data/openal-null.conf}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# One virtual display for the whole run; tests that need none ignore it.
cd "$build"
if [ -z "${TURBINE_TEST_DISPLAY_READY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" env TURBINE_TEST_DISPLAY_READY=1 ctest --output-on-failure -j"$(nproc)"
fi
exec ctest --output-on-failure -j"$(nproc)"
