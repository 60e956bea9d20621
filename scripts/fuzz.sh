#!/usr/bin/env bash
# Builds and runs one libFuzzer harness: scripts/fuzz.sh NAME SECONDS
#   NAME: obj (OBJ/MTL parser), inlay (INLAY scanner), lodestone (log line handling),
#         level (level reader, compiler and runner, headless), replay (recording reader)
# The build (clang, AddressSanitizer, UndefinedBehaviorSanitizer) lives in
# build-fuzz. The committed seeds in fuzz/corpus/NAME are only read; what the
# fuzzer finds new goes to build-fuzz/corpus/NAME, crashes to build-fuzz/findings/NAME.
# Runs at the lowest priority with one job: the machine is shared. The time-out
# per input is wall time: a level that fails 1000 nested execute runs in every
# frame takes seconds of it under AddressSanitizer on a loaded machine.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ] || [ ! -d "fuzz/corpus/$1" ]; then
  echo "usage: scripts/fuzz.sh obj|inlay|lodestone|level|replay SECONDS" >&2
  exit 2
fi
name=$1
seconds=$2
build=build-fuzz

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# The level harness needs the level library (levelcheck among the tools), the
# replay harness the recording library, which lives with the app.
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTURBINE_FUZZ=ON -DTURBINE_TESTS=OFF "-DTURBINE_SUBSYSTEMS=platform;log;scene;render;sound;physics;script;player;level;app;tools" \
  "${launcher[@]}" >/dev/null
nice -n 19 cmake --build "$build" -j2 --target "fuzz_$name"

mkdir -p "$build/corpus/$name" "$build/findings/$name"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0:use_tls=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Sounds of the level harness play on the silent backend.
export ALSOFT_CONF="${ALSOFT_CONF:-$PWD/tests/data/openal-null.conf}"
# The game's folder, so a model's mtllib finds what a level's would.
cd "$build/game"
exec nice -n 19 "../fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="../findings/$name/" "../corpus/$name" "../../fuzz/corpus/$name"
