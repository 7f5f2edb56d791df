#!/usr/bin/env bash
# Makes sky.png, the alarm message window's picture (710, 511 x 90 pixels in 256 colours), and
# skybutton.png, the quick-time button's picture (1101, 24 x 24 pixels, true colour): builds
# sky.cpp with cairo, draws both and reduces the message picture to a palette of 256 colours
# with Floyd-Steinberg dithering (netpbm).  Needs the build packages of scripts/deps.sh and
# netpbm.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$work/sky" "$here/sky.cpp" $(pkg-config --cflags --libs cairo)
"$work/sky" "$work/full.png" "$work/skybutton.png"
pngtopnm "$work/full.png" | pnmquant -floyd 256 2>/dev/null | pnmtopng -compression 9 \
  >"$work/sky.png"
mv "$work/sky.png" "$here/sky.png"
mv "$work/skybutton.png" "$here/skybutton.png"
echo "wrote $here/sky.png and $here/skybutton.png"
