#!/usr/bin/env bash
# Builds the Debian package of paksift and pakconf in build-deb/ and checks it with
# lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
# The packaging tools join the build's own packages.
bash scripts/deps.sh dpkg-dev file lintian

# The package's files must not depend on the umask of whoever builds it.
umask 022
# Debian's hardening flags (stack protector, fortify, relro, bindnow).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAKSIFT_TESTS=OFF \
  -DPAKSIFT_DEBIAN_PACKAGE=ON -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build build-deb
(cd build-deb && cpack -G DEB)
deb=$(ls -t build-deb/paksift_*.deb | head -n 1)
echo "Package: $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
# Errors found by lintian fail the script.
lintian --fail-on error "$deb"
