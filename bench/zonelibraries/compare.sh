#!/usr/bin/env bash
# Compares the memory that date/tz and cctz cost a process for the named zones of the shipped
# table (docs/libraries.md).  Needs libhowardhinnant-date-dev and libcctz-dev; the project
# itself uses only the first.
#   bash bench/zonelibraries/compare.sh
set -euo pipefail
here=$(dirname "$(realpath "$0")")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
names=$(grep -v '^#' "$here/../../data/timezone.ttx" | grep -o ';.*' | tr -d '; ')
g++ -O2 -std=c++20 -DWITH_DATE -DUSE_OS_TZDB=1 "$here/probe.cpp" -o "$out/date" -ldate-tz
g++ -O2 -std=c++20 -DWITH_CCTZ "$here/probe.cpp" -o "$out/cctz" -lcctz
echo "$(echo "$names" | wc -l) named zones"
"$out/date" $names
"$out/cctz" $names
