#!/usr/bin/env bash
# Peak memory of re-packing a large MESSAGES.DAT with the pkzip stand-in (and of
# unpacking it again with pkunzip), against the same runs on a 1 MB MESSAGES.DAT.
#   bash bench/run_repack_memory.sh [MEGABYTES]   (default 1024)
# Uses the programs of build/ (PAKSIFT_BUILD to choose another, built when missing) and
# a temporary directory (removed afterwards) under TMPDIR. Needs /usr/bin/time.
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-1024}
build=${PAKSIFT_BUILD:-build}
if [ ! -x "$build/pkzip" ] || [ ! -x "$build/pkunzip" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target pkzip pkunzip
fi
pkzip=$(realpath "$build/pkzip")
pkunzip=$(realpath "$build/pkunzip")
dir=$(mktemp -d "${TMPDIR:-/tmp}/paksift-repack-XXXXXX")
trap 'rm -rf "$dir"' EXIT

# Peak resident set of a command in kilobytes.
peak_kb() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}

# Writes a packet of MB megabytes of message text and measures re-pack and unpack.
measure() {
  local mb=$1 work="$dir/scanwork" out="$dir/out"
  rm -rf "$work" "$out" "$dir/P.QWK"
  mkdir -p "$work" "$out"
  printf 'Board\r\n' > "$work/CONTROL.DAT"
  printf 'old' > "$work/MESSAGES.DAT"
  (cd "$dir" && "$pkzip" -es -u P.QWK 'scanwork/*.*' >/dev/null)
  # Message text with a running number, so it does not shrink to nothing when packed.
  awk -v n=$((mb * 1024 * 1024 / 128)) 'BEGIN {
    for (i = 0; i < n; i++) printf "%-127s\n", "Message " i " of the benchmark, with ordinary words in it" }' \
    > "$work/MESSAGES.DAT"
  repack=$(cd "$dir" && peak_kb "$pkzip" -es -u P.QWK 'scanwork/*.*')
  unpack=$(cd "$dir" && peak_kb "$pkunzip" P.QWK out)
  cmp -s "$work/MESSAGES.DAT" "$out/MESSAGES.DAT" || { echo "round trip differs" >&2; exit 1; }
  echo "$repack $unpack $(stat -c %s "$dir/P.QWK")"
}

read -r small_repack small_unpack _ < <(measure 1)
read -r big_repack big_unpack packed < <(measure "$megabytes")
awk -v mb="$megabytes" -v sr="$small_repack" -v su="$small_unpack" -v br="$big_repack" \
    -v bu="$big_unpack" -v p="$packed" 'BEGIN {
  printf "MESSAGES.DAT %d MB, packet %.1f MB\n", mb, p / 1048576
  printf "pkzip   re-pack peak: %7.1f MB (1 MB file: %5.1f MB, ratio %.2f)\n", br / 1024, sr / 1024, br / sr
  printf "pkunzip unpack  peak: %7.1f MB (1 MB file: %5.1f MB, ratio %.2f)\n", bu / 1024, su / 1024, bu / su
  if (br / 1024 >= 64) { print "re-pack peak is not under 64 MB"; exit 1 }
}'
