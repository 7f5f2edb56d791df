#!/usr/bin/env bash
# Draws Tamzel's icon, a clock face on a globe, and renders it for the hicolor theme.
#
# Writes tamzel.svg (the scalable icon, full detail) and tamzel-N.png for each size the theme
# uses. Small sizes are drawn from simpler variants of the same picture: the land, the grid
# and most ticks would only blur at a few pixels, and their strokes get thicker so that the
# outline, the bezel and the two hands stay sharp.
#   bash data/icons/make-icons.sh   (needs rsvg-convert: bash scripts/deps.sh pictures)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sizes=(16 22 24 32 48 64 128 256)

# One picture on a 256-unit grid. $1 = detail: 3 full, 2 land without grid, 1 face and hands.
# $2 = the scale of a pixel in grid units, so that outlines stay near one pixel wide.
picture() {
  local detail=$1 px=$2
  local outline hand_outline
  outline=$(awk -v p="$px" 'BEGIN { w = p * 1.1; if (w < 4) w = 4; printf "%.1f", w }')
  hand_outline=$(awk -v p="$px" 'BEGIN { w = p * 0.9; if (w < 3) w = 3; printf "%.1f", w }')
  cat <<SVG
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <title>Tamzel</title>
  <defs>
    <radialGradient id="sea" cx="0.38" cy="0.32" r="0.75">
      <stop offset="0" stop-color="#7fd0ff"/>
      <stop offset="0.55" stop-color="#2a7bd0"/>
      <stop offset="1" stop-color="#123f86"/>
    </radialGradient>
    <linearGradient id="bezel" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#fbe7a6"/>
      <stop offset="0.5" stop-color="#e0b24c"/>
      <stop offset="1" stop-color="#a0701e"/>
    </linearGradient>
    <linearGradient id="land" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#8bd46a"/>
      <stop offset="1" stop-color="#3f9a3a"/>
    </linearGradient>
    <clipPath id="face"><circle cx="128" cy="128" r="100"/></clipPath>
  </defs>
  <circle cx="128" cy="128" r="122" fill="url(#bezel)" stroke="#3b2a0c" stroke-width="$outline"/>
  <circle cx="128" cy="128" r="100" fill="url(#sea)" stroke="#3b2a0c" stroke-width="$outline"/>
SVG
  if ((detail >= 2)); then
    # Land of our own drawing: a continent in the west, one in the east and an island.
    cat <<'SVG'
  <g clip-path="url(#face)" fill="url(#land)" stroke="#2b6a28" stroke-width="3" stroke-linejoin="round">
   <g transform="translate(128 128) scale(0.86) translate(-126 -126)">
    <path d="M 40 70 C 58 44 92 36 104 52 C 112 64 96 76 100 92 C 104 108 86 112 82 128
             C 78 146 94 160 90 182 C 86 204 70 214 62 206 C 52 194 60 172 50 156
             C 40 140 22 132 26 112 C 30 94 30 84 40 70 Z"/>
    <path d="M 150 40 C 170 30 204 42 214 64 C 222 82 206 88 210 104 C 214 122 232 130 226 150
             C 220 170 196 168 190 186 C 184 204 168 216 156 206 C 146 196 158 176 150 162
             C 142 148 128 146 132 128 C 136 112 154 112 150 96 C 146 80 130 70 136 56
             C 140 48 144 44 150 40 Z"/>
    <path d="M 196 196 C 204 188 218 192 216 202 C 214 212 200 214 196 206 Z"/>
   </g>
  </g>
SVG
  fi
  if ((detail >= 3)); then
    # Meridians and parallels of the globe.
    cat <<'SVG'
  <g clip-path="url(#face)" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="2.5">
    <ellipse cx="128" cy="128" rx="86.6" ry="100"/>
    <ellipse cx="128" cy="128" rx="50" ry="100"/>
    <line x1="128" y1="28" x2="128" y2="228"/>
    <line x1="28" y1="128" x2="228" y2="128"/>
    <line x1="28" y1="78" x2="228" y2="78"/>
    <line x1="28" y1="178" x2="228" y2="178"/>
    <line x1="28" y1="41.4" x2="228" y2="41.4"/>
    <line x1="28" y1="214.6" x2="228" y2="214.6"/>
  </g>
SVG
  fi
  # Hour ticks on the bezel: twelve at full detail, the four quarters below that, none at the
  # smallest size, where the bezel alone reads as the clock's rim.
  if ((detail >= 2)); then
    local step=30 width=6
    ((detail == 2)) && step=90 && width=9
    echo "  <g stroke=\"#3b2a0c\" stroke-linecap=\"round\">"
    for ((a = 0; a < 360; a += step)); do
      local w=$width
      ((a % 90 == 0)) && w=$((width + 3))
      echo "    <line x1=\"128\" y1=\"9\" x2=\"128\" y2=\"24\" stroke-width=\"$w\" transform=\"rotate($a 128 128)\"/>"
    done
    echo "  </g>"
  fi
  # The hands at ten past ten, white with a dark edge, and the red cap of the alarm button.
  local hour_w=18 minute_w=13 cap=13
  ((detail == 1)) && hour_w=34 minute_w=30 cap=22
  ((detail == 2)) && hour_w=24 minute_w=18 cap=17
  cat <<SVG
  <g stroke="#1c1c1c" stroke-width="$hand_outline" stroke-linejoin="round" fill="#ffffff">
    <line x1="128" y1="128" x2="128" y2="68" stroke-width="$(awk -v a=$hour_w -v b=$hand_outline 'BEGIN { print a + 2 * b }')" stroke-linecap="round" transform="rotate(-55 128 128)"/>
    <line x1="128" y1="128" x2="128" y2="44" stroke-width="$(awk -v a=$minute_w -v b=$hand_outline 'BEGIN { print a + 2 * b }')" stroke-linecap="round" transform="rotate(60 128 128)"/>
  </g>
  <g stroke="none" fill="#ffffff" stroke-linecap="round">
    <line x1="128" y1="128" x2="128" y2="68" stroke="#ffffff" stroke-width="$hour_w" stroke-linecap="round" transform="rotate(-55 128 128)"/>
    <line x1="128" y1="128" x2="128" y2="44" stroke="#ffffff" stroke-width="$minute_w" stroke-linecap="round" transform="rotate(60 128 128)"/>
  </g>
  <circle cx="128" cy="128" r="$cap" fill="#d8322b" stroke="#1c1c1c" stroke-width="$hand_outline"/>
</svg>
SVG
}

command -v rsvg-convert >/dev/null || { echo "make-icons.sh: rsvg-convert is missing (bash scripts/deps.sh pictures)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
picture 3 1 >"$here/tamzel.svg"
for size in "${sizes[@]}"; do
  px=$(awk -v s="$size" 'BEGIN { printf "%.2f", 256 / s }')
  if ((size <= 16)); then detail=1; elif ((size <= 32)); then detail=2; else detail=3; fi
  picture "$detail" "$px" >"$work/tamzel-$size.svg"
  rsvg-convert -w "$size" -h "$size" -o "$here/tamzel-$size.png" "$work/tamzel-$size.svg"
done
echo "make-icons.sh: wrote tamzel.svg and ${#sizes[@]} PNG sizes to $here"
