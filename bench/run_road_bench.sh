#!/usr/bin/env bash
# The whole road of an unattended run, as whole processes, against what a user would
# type without paksift (`unzip -o -q P -d W && rg -c -F WORD W/MESSAGES.DAT`, plus
# `cd W && zip -q -r ../NEW.QWK .` where the packet changes).
#   bash bench/run_road_bench.sh [MEGABYTES [ROUNDS [ENTRIES]]]
# MEGABYTES of generated mail in MESSAGES.DAT (default 60; 300 or 1000 for the big
# runs), ROUNDS per road (default 5), ENTRIES for the entry-count scaling (default
# 10000: 10k, 20k and 40k entries). Four roads: a search that finds nothing, a search
# written to a text file, the nitwit filter and a new conference (both re-packed).
# Printed: the median time of each side and their ratio, the peak memory of the
# largest process of each, a breakdown of one run into unpack, scan, output, re-pack
# and clean-up, the size of a packet pkzip writes against zip -6, and the re-pack time
# against the number of entries. Packets are kept in PAKSIFT_BENCH_DIR (default
# $TMPDIR/paksift-roads); delete it afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-60}
rounds=${2:-5}
entries=${3:-10000}
build=${PAKSIFT_BENCH_BUILD:-build-bench}
work=${PAKSIFT_BENCH_DIR:-${TMPDIR:-/tmp}/paksift-roads}

for tool in rg zip unzip; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: bash scripts/deps.sh" >&2; exit 1; }
done
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAKSIFT_BENCH=ON >/dev/null
cmake --build "$build" --target paksift pkzip pkunzip bench_roads_set bench_road_packet >/dev/null
mkdir -p "$work"
python3 bench/road_versus.py "$(realpath "$build")" "$(realpath "$work")" "$megabytes" "$rounds" "$entries"
