#!/usr/bin/env bash
# Builds the Debian package build-deb/tamzel_VERSION_ARCH.deb and checks it with lintian.
# The build takes Debian's own compiler and linker flags (hardening included); the package's
# dependencies are computed from the shared libraries it links (dpkg-shlibdeps).
#   bash scripts/package.sh        (then: apt-get install ./build-deb/tamzel_*.deb)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build package
build=${TAMZEL_PACKAGE_BUILD:-build-deb}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
export CFLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
export LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
# Build type None: the flags above alone, as Debian's own packages are built.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DTAMZEL_TESTS=OFF -DTAMZEL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/tamzel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tamzel_*.deb)

echo "Package: $deb ($(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB)"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
# Errors fail the build; warnings are printed for the record.
lintian --fail-on error --display-level ">=warning" "$deb"
echo "lintian: no errors"
