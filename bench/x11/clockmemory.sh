#!/usr/bin/env bash
# The memory of the running clock, step by step as a user goes: resident and private dirty
# kilobytes (/proc/PID/smaps_rollup) of the clock showing the local time, then after the zone
# menu chose the table's zone CET, then after the setup dialog listed the whole table on
# "TZ - Table" and was closed.  Each figure is taken 3 seconds after its step.
#   bash bench/x11/clockmemory.sh BUILD [TZ]        (BUILD: a Release build folder)
# It runs on a private Xvfb with openbox, in a fresh folder with the build's data files and a
# profile of a returning user (no first-run help, no logo, the local zone from TZ).
set -euo pipefail
build=$(realpath "$1")
zone=${2:-Europe/Berlin}
here=$(dirname "$(realpath "$0")")
folder=$(mktemp -d /tmp/tamzel-clockmemory.XXXXXX)
cp "$build"/data/*.ttx "$folder"/

python3 - "$folder/user.db" <<'EOF'
import sqlite3, sys
options = bytearray(156)
options[4] = 1    # showWorldMap
options[16] = 1   # localZoneSource: the TZ variable
options[44] = 1   # dayOfYearEveryDay
options[88] = 1   # suppressLogo
db = sqlite3.connect(sys.argv[1])
db.execute("create table profile(app TEXT NOT NULL, key TEXT NOT NULL, value BLOB NOT NULL, "
           "primary key (app, key))")
db.execute("insert into profile values ('Tamzel', 'OptionData', ?)", (bytes(options),))
db.execute("insert into profile values ('Tamzel', 'Version', ?)", (b"C 2.0" + bytes(27),))
db.commit()
EOF

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
cd "$folder"
TZ=$zone TAMZEL_USER_PROFILE=$folder/user.db TAMZEL_SYSTEM_PROFILE=$folder/system.db \
  "$build/bin/tamzel" >/dev/null 2>&1 &
clock=$!
trap 'kill $clock $wm $xvfb 2>/dev/null; rm -rf "$folder"' EXIT

figures() {
  sleep 3
  awk -v step="$1" '/^Rss:/ {rss = $2} /^Private_Dirty:/ {dirty = $2}
    END {printf "%-40s resident %6d kB   private dirty %6d kB\n", step, rss, dirty}' \
    "/proc/$clock/smaps_rollup"
}

sleep 2
window=$(xdotool search --sync --onlyvisible --name '^Tamzel$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
figures "local time ($zone)"

# The zone button (dialog units 42 to 47 of 64, 2 to 13 of 29 from the bottom), then CET.
xdotool mousemove $((X + WIDTH * 445 / 640)) $((Y + HEIGHT - HEIGHT * 75 / 290)) click 1
sleep 1
cet=$(awk '!/^#/ && NF >= 2 {n++; if ($1 == "CET") {print n; exit}}' timezone.ttx)
for ((i = 0; i < cet; ++i)); do xdotool key Down; done
xdotool key Return
figures "the zone CET shown"

# Mouse button 2 on the time, "Set Preferences", then "TZ - Table" (the arrow from the checked
# source button) and Escape.
xdotool mousemove $((X + WIDTH * 20 / 64)) $((Y + HEIGHT * 8 / 29)) click 3
sleep 1
xdotool key p
sleep 2
xdotool key Down
sleep 1
xdotool key Escape
figures "after the setup dialog listed the table"
