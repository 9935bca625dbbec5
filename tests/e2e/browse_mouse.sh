#!/usr/bin/env bash
# Browsing by mouse at 80x25: the left button held on the down arrow scrolls the list,
# the middle button unmarks an entry, the left button opens it, the right button leaves
# the reader and then the list; the ASCII (New) output saves every match but that one.
# Usage: browse_mouse.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: browse_mouse.sh <build dir>}
program="$build/paksift"
[[ -x $program ]] || { echo "no program at $program"; exit 1; }

source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/scan_steps.bash"

matches=$(count_subjects DEMO.QWK "Pizza meetup")
(( matches > 22 )) || fail "the demo packet should give more than a page, not $matches"

# A button event at a screen cell (xterm reports: ESC [ M, 32 + button, 32 + column + 1,
# 32 + row + 1; button 0 left, 1 middle, 2 right, 3 release).
mouse() {
  local button=$1 row=$2 col=$3
  tm send-keys -t e2e -H 1b 5b 4d "$(printf '%x' $((32 + button)))" \
    "$(printf '%x' $((33 + col)))" "$(printf '%x' $((33 + row)))"
}
press_and_release() {
  mouse "$1" "$2" "$3"
  mouse 3 "$2" "$3"
}

start_terminal 25 screen
start_paksift
pick_packet DEMO.QWK
single_search s pizza
ascii_new_output saved.txt
go_scan
expect_at 22 79 "↓"
first=$(screen_at 1 4 73)

# Held on the down arrow, the list scrolls a row each clock tick until the release.
mouse 0 22 79
sleep 0.4
mouse 3 22 79
sleep 0.2
[[ $(screen_at 1 4 73) != "$first" ]] || fail "holding the down arrow did not scroll"

press_and_release 1 1 10
wait_for "│   "
expect_at 1 2 " "
entry=$(screen_at 1 4 73)
press_and_release 0 1 10
unmarked=$(heading)
[[ $(screen_at 0 9 24 | sed 's/ *$//') == $(sed 's/ *$//' <<<"${entry:0:24}") ]] ||
  fail "the reader shows another message than the one clicked"
press_and_release 2 10 10
wait_for "<<Space/Middle Btn>>"
press_and_release 2 10 10
wait_for "Save Marked Messages to file? Y/N"
tm send-keys -t e2e y
wait_for "Marked messages saved."
tm send-keys -t e2e Enter
sleep 0.3
tm send-keys -t e2e Escape
wait_for "ended with 0"

saved="$work/saved.txt"
got=$(saved_messages "$saved")
[[ $got == $((matches - 1)) ]] || fail "saved $got messages, expected $((matches - 1))"
grep -qF -- "$unmarked" "$saved" && fail "the unmarked message was saved: $unmarked"
echo "PASS"
