#!/usr/bin/env bash
# Builds Tamzel and runs the clock: on the user's display when DISPLAY is set, otherwise on a
# private virtual display, saving a screenshot of it every few seconds to a file it names.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/scripts/deps.sh" build run
cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMZEL_TESTS=OFF -DTAMZEL_BENCH=OFF >/dev/null
cmake --build "$src/build" -j "$(nproc)"

# Installed into build/installed and started through its launcher, as the menu starts an
# installed clock: in the user's data folder, seeded with the default files that it lacks
# (existing files are never overwritten).
prefix=$src/build/installed
cmake --install "$src/build" --prefix "$prefix" >/dev/null
launcher=$prefix/bin/tamzel
# The clock runs on the X display; a display that cannot be used ends it with a message.
export TAMZEL_BACKEND=x11

if [[ -n "${DISPLAY:-}" ]]; then
  exec "$launcher" "$@"
fi

# No display: a private Xvfb, the clock on it, and a screenshot every few seconds.  Xvfb picks
# a free display number itself and writes it to the file (-displayfd).
number_file=$(mktemp)
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$number_file" 2>/dev/null &
xvfb=$!
app=
trap 'kill $app $xvfb 2>/dev/null || true; rm -f "$number_file"' EXIT
for _ in $(seq 100); do [[ -s "$number_file" ]] && break; sleep 0.1; done
if [[ ! -s "$number_file" ]]; then
  echo "run.sh: the virtual display (Xvfb) did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$number_file")"
data=${XDG_DATA_HOME:-$HOME/.local/share}/tamzel
mkdir -p "$data"
shot=${TAMZEL_SCREENSHOT:-$data/screen.png}
echo "No display: running on private display $DISPLAY; screenshots every 5 s go to $shot"
"$launcher" "$@" &
app=$!
while kill -0 $app 2>/dev/null; do
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shot.tmp" 2>/dev/null && mv "$shot.tmp" "$shot"
  sleep 5
done
wait $app
