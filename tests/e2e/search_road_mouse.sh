#!/usr/bin/env bash
# The road of a search by mouse in a real 80x25 terminal: clicks on the bar, the pull-down
# items, the picker's packet, the field menus, LOGIC and the string list; only texts are
# typed. The text file written is the one the saved QwkSet gives through /q.
# Usage: search_road_mouse.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: search_road_mouse.sh <build dir>}
program="$build/paksift"
[[ -x $program && -x $build/pkunzip && -x $build/pkzip ]] || { echo "no programs in $build"; exit 1; }
fixture="$(dirname "$0")/../../demo/packets/DEMO.QWK"

source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/mouse_steps.bash"
cp "$build/pkunzip" "$build/pkzip" "$work/"
cp "$fixture" "$work/DEMO.QWK"

start_terminal 25 xterm-256color
tm send-keys -t e2e "clear; ./paksift; echo \"ended with \$?\"" Enter
wait_for "Current Search Settings"

click_demo_packet

at 0 20                    # Search Options
wait_for "Multiple Search"
at 3 22                    # Multiple Search
wait_for "Search Field"
at 6 26                    # Subject
wait_for "Enter New Search String #1"
type_line "sale"
wait_for "LOGIC"
at 10 16                   # AND
wait_for "Search Field"
at 13 26                   # Entire Message
wait_for "to define new search string #2"
at 13 27                   # the empty line
wait_for "Enter New Search String #2"
type_line "!modem"
wait_for '"sale" [S] AND "!modem" [E]'

at 0 37                    # Output Method
wait_for "Create Conference"
at 3 38                    # ASCII (New)
wait_for "Output Path\\Filename"
tm send-keys -t e2e End
type_line "/out.txt"
wait_for "$work/out.txt"

at 0 76                    # Go!
wait_for "<<Space/Middle Btn>> to Mark/Unmark"
click 10 10 2              # the right button leaves the match list
wait_for "Save Marked Messages to file? Y/N"
tm send-keys -t e2e y
wait_for "Marked messages saved."
at 10 10                   # a button press closes the pop-up
sleep 0.2

at 0 64                    # QwkSets
wait_for "Save Current Set"
at 2 57                    # Save Current Set
wait_for "Enter Description for this QwkSet:"
type_line "by mouse"
sleep 0.2
tm send-keys -t e2e Escape
wait_for "ended with 0"

[[ -s $work/out.txt ]] || fail "no text written to out.txt"
grep -q "Car for sale" "$work/out.txt" || fail "out.txt lacks the matching subject"
mv "$work/out.txt" "$work/interactive.txt"
(cd "$work" && ./paksift /q=DEMO.QWK > batch.log) || fail "the batch run failed: $(cat "$work/batch.log")"
cmp "$work/out.txt" "$work/interactive.txt" || fail "the batch run wrote another text than the screens"
echo "PASS"
