#!/usr/bin/env bash
# Runs every fuzz target (tests/fuzz) for SECONDS each (default 60) with clang's libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, one after the other, or only the targets
# named.  Each starts from its seed corpus (tests/fuzz/corpus/<name>) and the corpus that
# earlier runs grew (build-fuzz/corpus/<name>, where new inputs go).  An input that makes a
# target fail is kept in build-fuzz/findings/<name>/ and the script ends with status 1; the
# log of each run is build-fuzz/findings/<name>.log.
#   bash scripts/fuzz.sh [SECONDS] [NAME...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
bash scripts/deps.sh build test fuzz
build=${TAMZEL_FUZZ_BUILD:-build-fuzz}
mkdir -p "$build"
# Absolute paths: the targets that store records work in a private folder of their own.
build=$(cd "$build" && pwd)
seeds=$PWD/tests/fuzz/corpus
if (($#)); then
  names=("$@")
else
  names=()
  for dir in tests/fuzz/corpus/*/; do names+=("$(basename "$dir")"); done
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAMZEL_SANITIZE=ON -DTAMZEL_FUZZ=ON -DTAMZEL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${names[@]/#/fuzz-}"

export TAMZEL_BACKEND=headless
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
printf '%-12s %8s %12s %8s %9s  %s\n' target seconds runs corpus findings status
for name in "${names[@]}"; do
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  log="$build/findings/$name.log"
  status=ok
  if ! "$build/bin/fuzz-$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds/$name" \
      >"$log" 2>&1; then
    status="FAILED (see ${log#"$PWD/"})"
    failed=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  size=$(find "$corpus" -type f | wc -l)
  found=$(find "$findings" -type f | wc -l)
  printf '%-12s %8s %12s %8s %9s  %s\n' "$name" "$seconds" "${runs:-?}" "$size" "$found" "$status"
done
exit "$failed"
