#!/usr/bin/env bash
# Makes the setup dialog's icons setup-localzone.png (527), setup-clock.png (538),
# setup-calendar.png (543) and setup-alarm.png (551), 32 x 32 pixels with transparency:
# builds setupicons.cpp with cairo and draws them here.  Needs the build packages of
# scripts/deps.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$work/setupicons" "$here/setupicons.cpp" \
  $(pkg-config --cflags --libs cairo)
"$work/setupicons" "$here"
echo "wrote the setup icons in $here"
