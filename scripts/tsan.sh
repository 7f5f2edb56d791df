#!/usr/bin/env bash
# Builds Tamzel with ThreadSanitizer and runs every test under it (extra arguments go to ctest,
# e.g. -R Alarm).  Races reported inside fontconfig, glib and pango, which are not built with
# the sanitizer, are suppressed (tests/sanitizers/tsan.supp); any other report fails its test.
# The few tests that cannot run under the sanitizer are left out, each with its reason, in
# tests/sanitizers/tsan.exclude.  TAMZEL_JOBS sets the number of parallel jobs (default: every
# core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build test
build=${TAMZEL_TSAN_BUILD:-build-tsan}
jobs=${TAMZEL_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAMZEL_SANITIZE=thread -DTAMZEL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
export TSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/tsan.supp second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
exclude=$(grep -v '^#' tests/sanitizers/tsan.exclude | grep -v '^$' | paste -sd '|' || true)
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 ${exclude:+-E "$exclude"} "$@"
