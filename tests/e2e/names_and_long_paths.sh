#!/usr/bin/env bash
# In a real 80x25 terminal started in a folder whose path is 105 characters, holding a
# packet with a UTF-8 name: the picker lists that folder and shows the name as the
# terminal's characters, the panel shortens the path from the left and keeps its frame,
# and a text output typed at the end of the long path is written there, not to a cut
# path. Usage: names_and_long_paths.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: names_and_long_paths.sh <build dir>}
program="$build/paksift"
[[ -x $program && -x $build/pkunzip && -x $build/pkzip ]] || { echo "no programs in $build"; exit 1; }

source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/scan_steps.bash"

deep="$work/d"
while (( ${#deep} < 105 )); do
  if (( ${#deep} % 20 == 0 )) && [[ ${deep: -1} != / ]]; then deep+=/; else deep+=f; fi
done
(( ${#deep} == 105 )) || fail "the folder's path is ${#deep} characters"
mkdir -p "$deep"
name="Ünïcødé_Пакет.QWK"
cp "$work/DEMO.QWK" "$deep/$name"

key() {
  tm send-keys -t e2e "$@"
  sleep 0.15
}

start_terminal 25 xterm-256color
tm send-keys -t e2e "cd '$deep' && '$work/paksift'; echo \"ended with \$?\"" Enter
wait_for "Current Search Settings"

key i
wait_for "De-Archiver"
key s
wait_for "Source Directory for QWK/REP Files:"
key Enter
wait_for "[Select File]"
expect_at 4 4 "../"
expect_at 5 4 "$name"
# The picker's bottom border ends the folder's path, its start cut to "...".
bottom=$(screen_at 20 3 20)
[[ $bottom == "╚ ..."* ]] || fail "the picker's border does not shorten the path: '$bottom'"
key Down Enter
wait_for "$name"
sleep 0.3
# Row 6: five blanks, "...", the end of the path and the name, all inside the frame.
shown=$(screen_at 6 16 54)
[[ $shown == "     ..."*"/$name" ]] || fail "the panel shows the packet as '$shown'"
expect_at 6 15 "│"
expect_at 6 70 "│"
expect_at 5 15 "│ Current Input File:"

# ASCII (New): End, then a file name after the folder's 105 characters.
single_search s sale
key o
wait_for "Create Conference"
key a
wait_for "Output Path"
key End
tm send-keys -t e2e -l "/out.txt"
key Enter
wait_for "ASCII (New)"
expect_at 13 70 "│"
key g
wait_for "<<Space/Middle Btn>> to Mark/Unmark"
key Escape
wait_for "Save Marked Messages to file? Y/N"
key y
wait_for "Marked messages saved."
key Enter
[[ -s $deep/out.txt ]] || fail "no text written to the long path's out.txt"
[[ ! -e ${deep%?}t ]] || fail "the output went to a cut path"

key Escape
wait_for "ended with 0"
echo "PASS"
