#!/usr/bin/env bash
# A packet replaced on disk by another program (a downloader fetching the next one under
# the same name) while paksift has it unpacked, in a real 80x25 terminal by keys: the
# nitwit filter changes the unpacked copy, the packet is replaced, and picking it again
# keeps the filtered copy aside, says where, and unpacks the new packet, which stays as
# it was. Usage: replaced_packet.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: replaced_packet.sh <build dir>}
program="$build/paksift"
[[ -x $program && -x $build/pkunzip && -x $build/pkzip ]] || { echo "no programs in $build"; exit 1; }
next_packet="$(cd "$(dirname "$0")/../.." && pwd)/tests/fixtures/vision3-bbs/TESTBBS.QWK"

source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/scan_steps.bash"

key() {
  tm send-keys -t e2e "$@"
  sleep 0.15
}

start_terminal 25 screen
start_paksift
pick_packet DEMO.QWK

# The nitwit filter: From "dot matrix", confirmed.
key s
wait_for "Filter Nitwits"
key f
wait_for "Search Field"
key f
wait_for "Enter New Search String #1"
tm send-keys -t e2e -l "dot matrix"
key Enter
wait_for "(Filter this NitWit!)"
key g
wait_for "Filter Messages Now? Y/N"
key y
wait_for "Messages Filtered."
key Enter

# Another program puts the next packet in its place, as downloaders do.
cp "$next_packet" "$work/next.tmp"
mv "$work/next.tmp" "$work/DEMO.QWK"

# Picked again (two rows below ../: the work directory is listed now too): the changes
# to the old copy are kept aside, the new packet unpacked.
pick_packet DEMO.QWK 2 "has changed since it was unpacked!"
key Enter
wait_for "Changes kept in ./scanwork-kept1"
key Enter
sleep 0.3

cmp -s "$work/DEMO.QWK" "$next_packet" || fail "the new packet was changed"
unzip -p "$next_packet" MESSAGES.DAT | cmp -s - "$work/scanwork/MESSAGES.DAT" ||
  fail "the work directory does not hold the new packet"
filtered=$(grep -a -o "This message has been filtered" "$work/scanwork-kept1/MESSAGES.DAT" | wc -l)
(( filtered == 33 )) || fail "the kept copy holds $filtered filtered messages, not 33"

key Escape
wait_for "ended with 0"
cmp -s "$work/DEMO.QWK" "$next_packet" || fail "the shutdown changed the new packet"
[[ -d $work/scanwork-kept1 ]] || fail "the kept changes are gone after the shutdown"
echo "PASS"
