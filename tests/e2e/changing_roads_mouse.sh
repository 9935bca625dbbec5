#!/usr/bin/env bash
# The roads that change the packet, by mouse in a real 80x25 terminal, each checked by
# the packet they leave: (1) Filter Nitwits on the From field, the set saved; the
# re-packed packet is the one the saved set gives through /q; (2) the set recalled, then
# a single search written to a new conference whose name the left button accepts; (3) the
# set deleted from its pick list. Only texts and Y/N answers are typed.
# Usage: changing_roads_mouse.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: changing_roads_mouse.sh <build dir>}
program="$build/paksift"
[[ -x $program && -x $build/pkunzip && -x $build/pkzip ]] || { echo "no programs in $build"; exit 1; }
fixture="$(dirname "$0")/../../demo/packets/DEMO.QWK"

source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/mouse_steps.bash"
cp "$build/pkunzip" "$build/pkzip" "$work/"
cp "$fixture" "$work/DEMO.QWK"
# Copies and unpacked files stay out of the folder the picker lists.
aside=$(mktemp -d)
trap 'cleanup; rm -rf "$aside"' EXIT
cp "$fixture" "$aside/original.qwk"

answer() {
  tm send-keys -t e2e "$1"
  sleep 0.2
}
start_paksift() {
  tm send-keys -t e2e "clear; ./paksift; echo \"ended with \$?\"" Enter
  wait_for "Current Search Settings"
}
quit_paksift() {
  tm send-keys -t e2e Escape
  wait_for "ended with 0"
}
# MESSAGES.DAT of a packet, unpacked into a directory of its own.
messages_of() {
  rm -rf "$aside/unpacked" && mkdir "$aside/unpacked"
  "$work/pkunzip" "$1" "$aside/unpacked" > /dev/null
  cat "$aside/unpacked/MESSAGES.DAT"
}

start_terminal 25 xterm-256color
start_paksift
click_demo_packet

# (1) Filter Nitwits: From "dot matrix".
at 0 20                    # Search Options
wait_for "Filter Nitwits"
at 4 22                    # Filter Nitwits
wait_for "Search Field"
at 5 26                    # From
wait_for "Enter New Search String #1"
type_line "dot matrix"
wait_for "(Filter this NitWit!)"
wait_for "Modify MESSAGES.DAT"
at 0 76                    # Go!
wait_for "Filter Messages Now? Y/N"
expect_at 14 26 "33 Matches."
answer y
wait_for "Messages Filtered."
at 10 10                   # a button press closes the pop-up
sleep 0.2
at 0 64                    # QwkSets
wait_for "Save Current Set"
at 2 57                    # Save Current Set
wait_for "Enter Description for this QwkSet:"
type_line "no dot matrix"
quit_paksift

cmp -s "$work/DEMO.QWK" "$aside/original.qwk" && fail "the filter did not change DEMO.QWK"
filtered=$(messages_of "$work/DEMO.QWK" | grep -a -o "This message has been filtered" | wc -l)
(( filtered == 33 )) || fail "$filtered messages filtered, not the 33 from DOT MATRIX"
messages_of "$work/DEMO.QWK" > "$aside/interactive.dat"
cp "$work/DEMO.QWK" "$aside/filtered.qwk"
cp "$aside/original.qwk" "$work/DEMO.QWK"
(cd "$work" && ./paksift /q=DEMO.QWK > batch.log) || fail "the batch run failed: $(cat "$work/batch.log")"
messages_of "$work/DEMO.QWK" | cmp - "$aside/interactive.dat" ||
  fail "the saved set through /q filtered otherwise than the screens"
cp "$aside/filtered.qwk" "$work/DEMO.QWK"

# (2) The set recalled from its list, then "sale" in the Subject to a new conference.
start_paksift
click_demo_packet
at 0 64                    # QwkSets
wait_for "Recall Saved Set"
at 3 57                    # Recall Saved Set
wait_for "[QwkSet Descriptions]"
expect_at 9 18 "no dot matrix"
at 9 18                    # the set
wait_for "(Filter this NitWit!)"
at 0 20                    # Search Options
wait_for "Single Search"
at 2 20                    # Single Search
wait_for "Search Field"
at 6 26                    # Subject
wait_for "Enter New Search String #1"
type_line "sale"
wait_for '"sale" [S]'
at 0 37                    # Output Method
wait_for "Create Conference"
at 5 38                    # Create Conference
wait_for "Conference Name"
expect_at 9 15 "Paksift1"
at 9 15                    # the left button accepts the name as it stands
wait_for "New Conference:"
at 0 76                    # Go!
wait_for "<<Space/Middle Btn>> to Mark/Unmark"
click 10 10 2              # the right button leaves the match list, every match marked
wait_for "Create New Conference Now? Y/N"
answer y
wait_for "Conference Created."
at 10 10                   # a button press closes the pop-up
sleep 0.2

# (3) The set deleted from its list.
at 0 64                    # QwkSets
wait_for "Delete Saved Set"
at 4 57                    # Delete Saved Set
wait_for "[QwkSet to Delete:]"
at 9 18                    # the set
wait_for "Are you Sure? Y/N"
answer y
sleep 0.3
[[ ! -e $work/PAKSIFT.SET ]] || fail "PAKSIFT.SET is still there"
quit_paksift
[[ ! -e $work/scanwork ]] || fail "the work directory was left behind"

messages_of "$work/DEMO.QWK" > /dev/null
control=$(tr -d '\r' < "$aside/unpacked/CONTROL.DAT")
grep -qx "Paksift1" <<< "$control" || fail "CONTROL.DAT of the re-packed packet lacks the conference"
ndx=$(find "$aside/unpacked" -iname '005.ndx')
[[ -n $ndx ]] || fail "no 005.NDX in the re-packed packet"
size=$(stat -c %s "$ndx")
(( size > 0 && size % 5 == 0 )) || fail "005.NDX is $size bytes, not whole 5-byte records"
# The filter of (1) is still in the packet.
filtered=$(grep -a -o "This message has been filtered" "$aside/unpacked/MESSAGES.DAT" | wc -l)
(( filtered == 33 )) || fail "the new conference's re-pack lost the filter ($filtered left)"
echo "PASS"
