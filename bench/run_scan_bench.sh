#!/usr/bin/env bash
# The whole program's scan against ripgrep, grep and cat, as a user would run them.
#   bash bench/run_scan_bench.sh [ROUNDS]        (default 7 rounds per row)
# For each packet and search, `paksift /b=DIR /q` with one QwkSet (a Screen set over the
# Entire Message), `rg -c -F -a` and `LC_ALL=C grep -c -F` run in alternating turns (the
# order rotates each round), output to a file (bench/scan_versus.py). Printed: the
# median seconds of each, the time ratios paksift/rg and paksift/grep (below 1: paksift
# is faster) and paksift/cat (`cat MESSAGES.DAT > /dev/null` of the same packet), by wall
# clock and by CPU time (user + system; less disturbed by other work on the machine).
# Then the peak memory of a scan of a 1 GB packet.
#
# PAKSIFT_BENCH_BEFORE=REV (a git revision) also builds paksift as it was at REV, in a
# worktree under the bench directory, runs it in the same rotation and prints the ratios
# now/before of each row (below 1: now is faster).
#
# Packets (written once into PAKSIFT_BENCH_DIR, default $TMPDIR/paksift-bench):
#   random   generated mail, about 300 MB, "Kilroy" in one message in a hundred
#   fixture  the real BBS packets of tests/fixtures repeated to PAKSIFT_BENCH_MB (300)
#            MB, "Kilroy" in one copy in a thousand
# A present word is in fewer messages than a Screen set's 2000 matches, so no scan stops
# early at "Memory full".
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-7}
build=${PAKSIFT_BENCH_BUILD:-build-bench}
work=${PAKSIFT_BENCH_DIR:-${TMPDIR:-/tmp}/paksift-bench}
megabytes=${PAKSIFT_BENCH_MB:-300}

command -v rg >/dev/null || { echo "ripgrep (rg) is not installed: bash scripts/deps.sh" >&2; exit 1; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAKSIFT_BENCH=ON >/dev/null
cmake --build "$build" --target paksift bench_scan_throughput >/dev/null
helper="$build/bench/bench_scan_throughput"

# The program reads PAKSIFT.SET from PAKSIFT_HOME: a directory of the bench's own.
program=$(realpath "$build/paksift")
export PAKSIFT_HOME="$work/home"
mkdir -p "$PAKSIFT_HOME"
set_file="$PAKSIFT_HOME/PAKSIFT.SET"

fixtures=(tests/fixtures/vision3-bbs/VISION3.QWK tests/fixtures/vision3-bbs/TESTBBS.QWK)
[ -f "$work/random/MESSAGES.DAT" ] || "$helper" --generate "$work/random" 180000
[ -f "$work/fixture/MESSAGES.DAT" ] || python3 bench/repeat_packet.py "$work/fixture" "$megabytes" "${fixtures[@]}"

before=()
if [ -n "${PAKSIFT_BENCH_BEFORE:-}" ]; then
  source_dir="$work/before-src"
  git worktree remove --force "$source_dir" 2>/dev/null || rm -rf "$source_dir"
  git worktree add --detach "$source_dir" "$PAKSIFT_BENCH_BEFORE" >/dev/null
  cmake -S "$source_dir" -B "$work/before-build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$work/before-build" --target paksift >/dev/null
  before=("$work/before-build/paksift")
fi

python3 bench/scan_versus.py "$program" "$helper" "$set_file" "$work" "$rounds" "${before[@]}"
if [ ${#before[@]} -gt 0 ]; then
  git worktree remove --force "$work/before-src"
  rm -rf "$work/before-build"
fi

# Memory: the peak resident size of a scan of a 1 GB packet, mapped pages included.
big="$work/big"
python3 bench/repeat_packet.py "$big" 1000 "${fixtures[@]}" > /dev/null
"$helper" --set "$set_file" qzxjvkw "" 0 0 0 0 1
python3 - "$program" "$big" <<'PY'
import os, resource, subprocess, sys
program, big = sys.argv[1], sys.argv[2]
subprocess.run([program, "/b=" + big, "/q"], cwd=big, stdout=subprocess.DEVNULL, check=True)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
size = os.path.getsize(os.path.join(big, "MESSAGES.DAT")) / 1e6
print(f"Peak resident size of a scan of {size:.0f} MB: {peak:.1f} MB")
PY
rm -rf "$big"
