#!/usr/bin/env bash
# The installed tree: cmake --install into a temporary prefix, then the prefix is moved, and
# everything is checked in its new place: the layout (and nothing of the tests, benchmarks or
# gallery), run paths, icons, menu entry, manual page, the launcher's data folder, the program
# started through it, the help library and the calendar's macro worker found from the
# program's own folder.
#   install_test.sh BUILD_DIR SOURCE_DIR HELP_PROBE MACRO_PROBE
set -uo pipefail
build=$1
source=$2
probe=$3
macro_probe=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0
pass() { passes=$((passes + 1)); }
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
check() { # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then pass; else fail "$what"; fi
}

# --- Install, then move the tree: nothing may depend on the prefix it was installed to.
if ! cmake --install "$build" --prefix "$work/first" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAILED: cmake --install" >&2
  exit 1
fi
mv "$work/first" "$work/moved"
p=$work/moved

# --- Layout: every installed file is one of these, and each of them is there.
allowed='^(bin/tamzel|lib/tamzel/tamzel|lib/tamzel/tamzelrx|lib/tamzel/lib[a-z]+\.so|share/tamzel/.+|share/applications/tamzel\.desktop|share/icons/hicolor/[0-9]+x[0-9]+/apps/tamzel\.png|share/icons/hicolor/scalable/apps/tamzel\.svg|share/man/man1/tamzel\.1\.gz|share/doc/tamzel/(README\.md|LICENSE|LICENSES\.md|copyright|changelog\.gz))$'
while IFS= read -r file; do
  [[ $file =~ $allowed ]] || fail "installed file not in the layout: $file"
done < <(cd "$p" && find . -type f -o -type l | sed 's|^\./||' | sort)
for file in bin/tamzel lib/tamzel/tamzel lib/tamzel/tamzelrx share/applications/tamzel.desktop \
  share/icons/hicolor/scalable/apps/tamzel.svg share/man/man1/tamzel.1.gz \
  share/doc/tamzel/README.md share/doc/tamzel/LICENSE share/doc/tamzel/LICENSES.md \
  share/doc/tamzel/copyright share/doc/tamzel/changelog.gz share/tamzel/tamzel.hlp; do
  check "installed: $file" test -s "$p/$file"
done
check "the launcher, the program and the macro worker are executable" \
  test -x "$p/bin/tamzel" -a -x "$p/lib/tamzel/tamzel" -a -x "$p/lib/tamzel/tamzelrx"
# The sound library, loaded at run time from the platform library's folder, once it is built
# (the linked libraries are checked with the loader below).
if [[ -e $build/lib/libmdm.so ]]; then
  check "the sound library is installed beside the program" test -f "$p/lib/tamzel/libmdm.so"
fi
# Every data file of a shipped kind, under its own folder, byte for byte.
kinds=(ttx trx hlp wav flac ogg oga opus aiff aif au)
defaults=()
while IFS= read -r file; do
  defaults+=("$file")
  check "data file installed: $file" cmp -s "$source/data/$file" "$p/share/tamzel/$file"
done < <(cd "$source/data" && for k in "${kinds[@]}"; do find . -type f -name "*.$k"; done | sed 's|^\./||' | sort)
((${#defaults[@]} >= 3)) || fail "the default data files were not found in $source/data"

# --- Run paths: exactly $ORIGIN, which holds wherever the tree is.
for elf in "$p"/lib/tamzel/*; do
  runpath=$(readelf -d "$elf" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  check "run path of ${elf##*/} is \$ORIGIN (found '$runpath')" test "$runpath" = '$ORIGIN'
done
# The loader resolves every library of the moved program, ours from the moved folder.
loaded=$(LD_TRACE_LOADED_OBJECTS=1 "$p/lib/tamzel/tamzel")
check "all libraries resolve" test -z "$(grep 'not found' <<<"$loaded")"
while read -r name _ path _; do
  [[ $name == libtamzel* ]] || continue
  check "$name loads from the moved tree (found $path)" test "$path" = "$p/lib/tamzel/$name"
done <<<"$loaded"

# --- Icons: each PNG is the size its folder names.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
sizes=0
for icon in "$p"/share/icons/hicolor/*x*/apps/tamzel.png; do
  folder=${icon%/apps/tamzel.png}
  folder=${folder##*/}
  check "icon $folder has that size (found $(png_size "$icon"))" test "$(png_size "$icon")" = "$folder"
  sizes=$((sizes + 1))
done
for size in 16 22 24 32 48 64 128 256; do
  check "icon at ${size}x$size" test -f "$p/share/icons/hicolor/${size}x$size/apps/tamzel.png"
done
check "the scalable icon is SVG" grep -q '<svg' "$p/share/icons/hicolor/scalable/apps/tamzel.svg"

# --- Menu entry: valid, a clock, our icon, started through the launcher.
desktop=$p/share/applications/tamzel.desktop
check "desktop-file-validate passes" desktop-file-validate "$desktop"
check "menu entry starts the launcher" grep -qx 'Exec=tamzel' "$desktop"
check "menu entry names the icon" grep -qx 'Icon=tamzel' "$desktop"
check "menu entry is a clock utility" grep -qx 'Categories=Utility;Clock;' "$desktop"

# --- Manual page: renders without a warning, and documents every option of the usage text
# and every variable of the README's environment table.
zcat "$p/share/man/man1/tamzel.1.gz" >"$work/tamzel.1"
groff_messages=$(groff -ww -z -man "$work/tamzel.1" 2>&1)
check "groff -ww -z is silent (said: $groff_messages)" test -z "$groff_messages"

# The user's texts name the mouse buttons as a Linux desktop does, where button 2 is the middle
# one; and a calendar day is selected by a double click.
for text in "$p/share/tamzel/tamzel.hlp" "$p/share/doc/tamzel/README.md" "$work/tamzel.1"; do
  numbered=$(grep -Eio 'mouse button [0-9]' "$text" | sort -u | tr '\n' ' ')
  check "${text##*/} names the left and right mouse buttons (found: $numbered)" test -z "$numbered"
done
check "the README says a double click selects a calendar day" \
  grep -q 'a double click selects a day' "$p/share/doc/tamzel/README.md"

# --- The launcher in a fresh data home, started from another folder.
run_env=(env -u TAMZEL_DATA_DIR -u DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/config"
  TAMZEL_BACKEND=headless)
mkdir -p "$work/elsewhere" "$work/home"
data=$work/data-home/tamzel
usage=$(cd "$work/elsewhere" && "${run_env[@]}" XDG_DATA_HOME="$work/data-home" "$p/bin/tamzel" -? 2>"$work/stderr")
status=$?
check "tamzel -? ends with 0 (ended with $status; $(cat "$work/stderr"))" test $status -eq 0
expected=$(cd "$work/elsewhere" && "${run_env[@]}" "$build/bin/tamzel" -?)
check "tamzel -? prints the program's usage text" test "$usage" = "$expected"
check "the usage text opens with the banner" test "$(head -n2 <<<"$usage")" = $'Tamzel 2.0 - World Time at a Glance\ntamzel [options]'
for file in "${defaults[@]}"; do
  if [[ $file == *.hlp ]]; then
    check "the help library is read in place, not copied: $file" test ! -e "$data/$file"
  else
    check "data folder seeded with $file" cmp -s "$p/share/tamzel/$file" "$data/$file"
  fi
done
check "nothing of the seeding is left behind" test -z "$(find "$data" -name '.tamzel-seed.*')"

# Every option of the usage text and every variable of the README is in the manual page.
while read -r option; do
  check "manual page documents $option" grep -q "^\.[A-Z]*B[A-Z]* \\\\${option}\b" "$work/tamzel.1"
done < <(grep -o '^ *-[a-z]*' <<<"$usage" | tr -d ' ' | sort -u)
while read -r variable; do
  check "manual page documents $variable" grep -q "\b$variable\b" "$work/tamzel.1"
done < <(sed -n '/^## Environment/,/^## /p' "$source/README.md" | grep -o '^| `[A-Z_]*' | tr -d '|` ')

# The program runs in the data folder: a relative profile path lands there (the reset option
# writes the profile and ends).
(cd "$work/elsewhere" && "${run_env[@]}" XDG_DATA_HOME="$work/data-home" TAMZEL_USER_PROFILE=probe.db \
  "$p/bin/tamzel" -xr >/dev/null 2>&1)
check "the program runs in the data folder" test -f "$data/probe.db"
check "the program does not run where it was started" test ! -e "$work/elsewhere/probe.db"

# An edited file stays, a deleted one comes back, a new default joins.
echo "# edited by the user" >>"$data/timezone.ttx"
cp "$data/timezone.ttx" "$work/edited.ttx"
rm "$data/alarmmsg.ttx"
mkdir -p "$p/share/tamzel/sounds"
echo "new default" >"$p/share/tamzel/sounds/new.wav"
(cd "$work/elsewhere" && "${run_env[@]}" XDG_DATA_HOME="$work/data-home" "$p/bin/tamzel" -? >/dev/null 2>&1)
check "an edited file is not overwritten" cmp -s "$work/edited.ttx" "$data/timezone.ttx"
check "a deleted default comes back" cmp -s "$p/share/tamzel/alarmmsg.ttx" "$data/alarmmsg.ttx"
check "a new default joins in its folder" cmp -s "$p/share/tamzel/sounds/new.wav" "$data/sounds/new.wav"
rm -r "$p/share/tamzel/sounds"

# Where the data folder is: XDG_DATA_HOME when absolute, else ~/.local/share.
while read -r xdg folder; do
  rm -rf "$work/home" "$work/abs"
  mkdir -p "$work/home"
  if [[ $xdg == - ]]; then xdg_env=(env -u XDG_DATA_HOME); else xdg_env=(env XDG_DATA_HOME="$xdg"); fi
  (cd "$work/elsewhere" && "${xdg_env[@]}" "${run_env[@]}" "$p/bin/tamzel" -? >/dev/null 2>&1)
  check "data folder with XDG_DATA_HOME '$xdg' is $folder" test -s "$work/$folder/timezone.ttx"
done <<EOF
$work/abs abs/tamzel
- home/.local/share/tamzel
relative home/.local/share/tamzel
EOF
check "a relative XDG_DATA_HOME makes no folder" test ! -e "$work/elsewhere/relative"

# --- A data folder that cannot be prepared: the clock still starts, in the installed data
# folder, and TAMZEL_DATA_FOLDER_ERROR tells the program why.  A stand-in for the program says
# where it runs and what it was told.
mv "$p/lib/tamzel/tamzel" "$work/tamzel.real"
cat >"$p/lib/tamzel/tamzel" <<'EOS'
#!/bin/sh
{ pwd -P; printf '%s\n' "${TAMZEL_DATA_FOLDER_ERROR-(unset)}"; } >"$TAMZEL_TEST_REPORT"
EOS
chmod +x "$p/lib/tamzel/tamzel"
installed=$(cd "$p/share/tamzel" && pwd -P)
launch() { # launch ENV-ARGUMENTS...: the launcher from elsewhere; the report's two lines
  rm -f "$work/report"
  (cd "$work/elsewhere" && "${run_env[@]}" TAMZEL_TEST_REPORT="$work/report" "$@" "$p/bin/tamzel" >/dev/null 2>&1)
  ran_in=$(sed -n 1p "$work/report" 2>/dev/null)
  told=$(sed -n 2p "$work/report" 2>/dev/null)
}
echo "not a folder" >"$work/blocker"
launch env XDG_DATA_HOME="$work/blocker/data"
check "a data folder that cannot be made: the program runs in the installed one (ran in $ran_in)" \
  test "$ran_in" = "$installed"
check "and is told why (told: $told)" \
  grep -q "^The data folder $work/blocker/data/tamzel could not be prepared: it could not be made (mkdir: .*)\.$" <<<"$told"
launch env -u XDG_DATA_HOME -u HOME
check "no HOME: the program runs in the installed data folder (ran in $ran_in)" test "$ran_in" = "$installed"
check "and is told why (told: $told)" \
  test "$told" = "The data folder (none) could not be prepared: neither XDG_DATA_HOME nor HOME is set."
# A default that cannot be copied into the folder (a full disk, a read-only folder): the modes
# stop anyone but root, for whom the folder is made immutable where the file system allows.
locked=$work/locked-home/tamzel
mkdir -p "$locked"
chmod a-w "$locked"
if touch "$locked/.probe" 2>/dev/null; then
  rm -f "$locked/.probe"
  chattr +i "$locked" 2>/dev/null
fi
if touch "$locked/.probe" 2>/dev/null; then
  rm -f "$locked/.probe"
  echo "install_tree: nothing stops a write to $locked here; the seeding case is left out"
else
  launch env XDG_DATA_HOME="$work/locked-home"
  check "a default that cannot be seeded: the program runs in the installed folder (ran in $ran_in)" \
    test "$ran_in" = "$installed"
  check "and is told which (told: $told)" \
    grep -q "^The data folder $locked could not be prepared: the default file [^ ]* could not be copied into it (" <<<"$told"
fi
chattr -i "$locked" 2>/dev/null
chmod u+w "$locked"
launch env XDG_DATA_HOME="$work/data-home"
check "a prepared data folder: the program runs there (ran in $ran_in)" \
  test "$ran_in" = "$(cd "$data" && pwd -P)"
check "and is told nothing (told: $told)" test "$told" = "(unset)"
mv "$work/tamzel.real" "$p/lib/tamzel/tamzel"

# --- The help library is found from the program's own folder in the moved tree.
cp "$probe" "$p/lib/tamzel/helpprobe"
help_probe() { (cd "$work/elsewhere" && "${run_env[@]}" LD_LIBRARY_PATH="$p/lib/tamzel" "$p/lib/tamzel/helpprobe" >/dev/null 2>&1); }
check "help library found in the installed data folder" help_probe
mv "$p/share/tamzel/tamzel.hlp" "$work/tamzel.hlp"
if help_probe; then fail "help library found with none installed"; else pass; fi

# --- The calendar's macro worker is found beside the program in the moved tree, and runs.
cp "$macro_probe" "$p/lib/tamzel/macroprobe"
run_macro() { (cd "$work/elsewhere" && "${run_env[@]}" LD_LIBRARY_PATH="$p/lib/tamzel" "$p/lib/tamzel/macroprobe" >/dev/null 2>&1); }
check "a macro runs in the worker beside the installed program" run_macro
mv "$p/lib/tamzel/tamzelrx" "$work/tamzelrx"
if run_macro; then fail "a macro ran with no worker installed"; else pass; fi

echo "install_tree: $passes passed, $failures failed"
((failures == 0))
