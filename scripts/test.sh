#!/usr/bin/env bash
# Builds Tamzel with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# LeakSanitizer is on: only fontconfig, glib and pango, which allocate for the life of the
# process, are excused (tests/sanitizers/lsan.supp); a leak of our own fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build test
build=${TAMZEL_TEST_BUILD:-build-tests}
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAMZEL_SANITIZE=ON -DTAMZEL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300 "$@"
