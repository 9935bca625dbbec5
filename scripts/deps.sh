#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, and any
# further packages named as arguments. Only packages that are missing are installed,
# so a second run touches no package archive.
set -euo pipefail

# One package per line; append new ones here.
packages=(
  g++
  cmake
  ninja-build
  make
  libncurses-dev
  libarchive-dev
  libminizip-dev
  libisal-dev
  pkg-config
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  tmux
  ncurses-term
  grep
  ripgrep
  python3
  groff-base
  clang
  time
  zip
  unzip
)

missing=()
for package in "${packages[@]}" "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
