#!/usr/bin/env bash
# Makes product.png, the product information window's picture (1105, 515 x 343 pixels in 256
# colours): builds product.cpp with cairo and pango, draws the picture and reduces it to a
# palette of 256 colours with Floyd-Steinberg dithering (netpbm).  Needs the build packages
# of scripts/deps.sh and netpbm.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$work/product" "$here/product.cpp" \
  $(pkg-config --cflags --libs pangocairo cairo)
"$work/product" "$work/full.png"
pngtopnm "$work/full.png" | pnmquant -floyd 256 2>/dev/null | pnmtopng -compression 9 \
  >"$work/product.png"
mv "$work/product.png" "$here/product.png"
echo "wrote $here/product.png"
