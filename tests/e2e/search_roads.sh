#!/usr/bin/env bash
# Whole roads of a search in a real 80x25 terminal, by keyboard, each checked by the files
# it leaves: (1) DEMO.QWK picked, a multiple search (one string NOT, AND) written to a new
# text file, the same as the saved QwkSet gives through /q; (2) the set recalled after a
# restart makes a new conference in the re-packed DEMO.QWK; (3) the set deleted.
# Usage: search_roads.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: search_roads.sh <build dir>}
program="$build/paksift"
[[ -x $program && -x $build/pkunzip && -x $build/pkzip ]] || { echo "no programs in $build"; exit 1; }
fixture="$(dirname "$0")/../../demo/packets/DEMO.QWK"

source "$(dirname "$0")/lib.bash"
cp "$build/pkunzip" "$build/pkzip" "$work/"
cp "$fixture" "$work/DEMO.QWK"
cp "$fixture" "$work/original.qwk"

key() {
  tm send-keys -t e2e "$@"
  sleep 0.15
}
type_text() {
  tm send-keys -t e2e -l "$1"
  sleep 0.15
}
start_paksift() {
  tm send-keys -t e2e "clear; ./paksift; echo \"ended with \$?\"" Enter
  wait_for "Current Search Settings"
}
quit_paksift() {
  key Escape
  wait_for "ended with 0"
}
# Input Packet, Select File, the source directory as it stands, then DEMO.QWK (../ first).
pick_demo_packet() {
  key i
  wait_for "De-Archiver"
  key Enter
  wait_for "Source Directory for QWK/REP Files:"
  key Enter
  wait_for "[Select File]"
  expect_at 5 4 "DEMO.QWK"
  key Down Enter
  wait_for "$work/DEMO.QWK"
}

start_terminal 25 screen
start_paksift
pick_demo_packet

# (1) "sale" in the subject AND not "modem" anywhere.
key s
wait_for "Multiple Search"
key m
wait_for "Search Field"
key s
wait_for "Enter New Search String #1"
type_text "sale"
key Enter
wait_for "LOGIC"
key Enter
wait_for "Search Field"
key e
wait_for "to define new search string #2"
key Up Enter
wait_for "Enter New Search String #2"
type_text "!modem"
key Enter
wait_for '"sale" [S] AND "!modem" [E]'

key o
wait_for "Create Conference"
key a
wait_for "Output Path\\Filename"
key End
type_text "/out.txt"
key Enter
wait_for "ASCII (New)"
expect_at 13 16 "     $work/out.txt"

key g
wait_for "<<Space/Middle Btn>> to Mark/Unmark"
key Escape  # leaves the match list with every match marked
wait_for "Save Marked Messages to file? Y/N"
key y
wait_for "Marked messages saved."
key Enter
[[ -s $work/out.txt ]] || fail "no text written to out.txt"
grep -q "Car for sale" "$work/out.txt" || fail "out.txt lacks the matching subject"
! grep -qi "modem" "$work/out.txt" || fail "out.txt holds a message with modem"

# (2) The search as a QwkSet; the same set through /q writes the same file.
key q
wait_for "Save Current Set"
key s
wait_for "Enter Description for this QwkSet:"
type_text "Sales without modems"
key Enter
sleep 0.3
quit_paksift
[[ $(stat -c %s "$work/PAKSIFT.SET") == 393 ]] || fail "PAKSIFT.SET does not hold one set"
cmp -s "$work/DEMO.QWK" "$work/original.qwk" || fail "DEMO.QWK changed although nothing was written into it"

mv "$work/out.txt" "$work/interactive.txt"
(cd "$work" && ./paksift /q=DEMO.QWK > batch.log) || fail "the batch run failed: $(cat "$work/batch.log")"
cmp "$work/out.txt" "$work/interactive.txt" || fail "the batch run wrote another text than the screens"

start_paksift
pick_demo_packet
key q
wait_for "Recall Saved Set"
key r
wait_for "[QwkSet Descriptions]"
expect_at 9 17 "Sales without modems"
key Enter
wait_for '"sale" [S] AND "!modem" [E]'
key o
wait_for "Create Conference"
key r
wait_for "Conference Name"
for _ in 1 2 3 4 5 6 7 8 9 10; do key Delete; done
type_text "Sales"
key Enter
wait_for "New Conference:"
expect_at 13 16 "     Sales"
key g
wait_for "<<Space/Middle Btn>> to Mark/Unmark"
key Escape  # leaves the match list with every match marked
wait_for "Create New Conference Now? Y/N"
key y
wait_for "Conference Created."
key Enter
sleep 0.2
quit_paksift
[[ ! -e $work/scanwork ]] || fail "the work directory was left behind"

mkdir "$work/check"
"$work/pkunzip" "$work/DEMO.QWK" "$work/check" > /dev/null
control=$(tr -d '\r' < "$work/check/CONTROL.DAT")
grep -qx "Sales" <<< "$control" || fail "CONTROL.DAT of the re-packed packet lacks the conference"
[[ $(sed -n 11p <<< "$control") == 5 ]] || fail "line 11 of CONTROL.DAT is not 5"
ndx=$(find "$work/check" -iname '005.ndx')
[[ -n $ndx ]] || fail "no 005.NDX in the re-packed packet"
# One 5-byte record for each message the text output held.
matches=$(grep -c "^    To: " "$work/interactive.txt" || true)
size=$(stat -c %s "$ndx")
(( matches > 0 && size == matches * 5 )) || fail "005.NDX is $size bytes for $matches matches"

# (3) Delete the set: the set file goes with it.
start_paksift
key q
wait_for "Delete Saved Set"
key d
wait_for "[QwkSet to Delete:]"
key Enter
wait_for "Are you Sure? Y/N"
key y
sleep 0.3
[[ ! -e $work/PAKSIFT.SET ]] || fail "PAKSIFT.SET is still there"
key q
wait_for "Recall Saved Set"
key r
wait_for "There are no QwkSets defined!"
key Enter
sleep 0.2
quit_paksift
echo "PASS"
