# The environment the tests expect, for the scripts that run them (test.sh,
# mutate.sh): source it with the repository root as the working directory.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
# TLS is no root for the leak check: LeakSanitizer's tracer can crash at exit while
# walking thread-local blocks the GL driver's JIT leaves behind. This only adds
# reports (suppressed in lsan.supp where they are the loader's or a driver's).
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0:use_tls=0"
# Views own a sound player; tests that do not listen get the silent backend.
export ALSOFT_CONF="${ALSOFT_CONF:-$PWD/tests/data/openal-null.conf}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The player's files (settings.cfg, progress.cfg) of anything a test or a
# benchmark runs go to a folder of the build's, never to the real home.
export XDG_CONFIG_HOME="$PWD/build/test-config-home"
# The virtual display every test run gets (tests that need none ignore it).
TEST_DISPLAY=(xvfb-run -a -s "-screen 0 1024x768x24 -noreset")
