#!/usr/bin/env bash
# Installs what is needed, builds, and starts paksift in a demo folder holding the
# bundled demo packets. Arguments are passed on to paksift.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAKSIFT_TESTS=OFF
cmake --build build
mkdir -p demo/run
cp -n demo/packets/* demo/run/ 2>/dev/null || true
cd demo/run
exec ../../build/paksift "$@"
