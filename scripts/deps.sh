#!/usr/bin/env bash
# Installs the Debian packages that a purpose needs (build, run, test, package, fuzz, pictures),
# only those missing.
# Idempotent: with everything present it only asks dpkg and returns.
set -euo pipefail

build_pkgs=(build-essential cmake ninja-build pkg-config
  libx11-dev libxfixes-dev libcairo2-dev libpango1.0-dev libsqlite3-dev
  libasound2-dev libsndfile1-dev libregina3-dev regina-rexx libhowardhinnant-date-dev
  fonts-liberation fonts-dejavu-core locales tzdata)
run_pkgs=(xvfb x11-apps netpbm)
# xrandr (x11-xserver-utils) changes the screen's size under the end-to-end tests.
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils netpbm
  x11-xserver-utils faketime openbox nlohmann-json3-dev desktop-file-utils groff-base)
# The Debian package (scripts/package.sh, .ci/package): shlibdeps and lintian.
package_pkgs=(dpkg-dev lintian desktop-file-utils xvfb xdotool)
# The clang build of the test command and the fuzz targets (scripts/fuzz.sh): clang with its
# sanitizer and libFuzzer runtimes.
fuzz_pkgs=(clang libclang-rt-dev)
# Redrawing pictures from their SVG sources (data/icons/make-icons.sh).
pictures_pkgs=(librsvg2-bin)
locales_needed=(en_US.UTF-8 de_DE.UTF-8 fr_FR.UTF-8 ja_JP.UTF-8)

want=("${build_pkgs[@]}")
for purpose in "$@"; do
  case "$purpose" in
    build) ;;
    run) want+=("${run_pkgs[@]}") ;;
    test) want+=("${test_pkgs[@]}") ;;
    package) want+=("${package_pkgs[@]}") ;;
    fuzz) want+=("${fuzz_pkgs[@]}") ;;
    pictures) want+=("${pictures_pkgs[@]}") ;;
    *) echo "deps.sh: unknown purpose '$purpose' (build, run, test, package, fuzz, pictures)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  # Another install running on the machine holds dpkg's lock: wait for it rather than fail.
  lock_wait=(-o DPkg::Lock::Timeout=600)
  "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}"
fi

# The locales that the weekday-name tests select with -glng, and one whose time and date
# separators are not ASCII (ja_JP).
gen=0
for l in "${locales_needed[@]}"; do
  norm=$(echo "$l" | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')
  if ! locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qx "$norm"; then
    "${sudo_cmd[@]}" sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    gen=1
  fi
done
if ((gen)); then "${sudo_cmd[@]}" locale-gen >/dev/null; fi
