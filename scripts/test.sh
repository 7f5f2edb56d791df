#!/usr/bin/env bash
# Builds Tamzel with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, once
# built by g++ (build-tests/) and once by clang (build-clang/, where the fuzz targets are
# libFuzzer programs run over their corpora).  Warnings are errors in both.  Extra arguments go
# to both ctest runs (e.g. -R Profile); TAMZEL_TEST_CLANG=0 leaves the clang run out, and
# TAMZEL_JOBS sets the number of parallel jobs (default: every core).
# LeakSanitizer is on: only fontconfig, glib and pango, which allocate for the life of the
# process, are excused (tests/sanitizers/lsan.supp); a leak of our own fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
with_clang=${TAMZEL_TEST_CLANG:-1}
if [[ "$with_clang" == 1 ]]; then
  bash scripts/deps.sh build test fuzz
else
  bash scripts/deps.sh build test
fi
jobs=${TAMZEL_JOBS:-$(nproc)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
options=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAMZEL_SANITIZE=ON -DTAMZEL_WERROR=ON -DTAMZEL_BENCH=OFF)

build=${TAMZEL_TEST_BUILD:-build-tests}
cmake -S . -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300 "$@"

if [[ "$with_clang" == 1 ]]; then
  clang_build=${TAMZEL_CLANG_BUILD:-build-clang}
  CC=clang CXX=clang++ cmake -S . -B "$clang_build" "${options[@]}" -DTAMZEL_FUZZ=ON >/dev/null
  cmake --build "$clang_build" -j "$jobs"
  ctest --test-dir "$clang_build" -j "$jobs" --output-on-failure --timeout 300 "$@"
fi
