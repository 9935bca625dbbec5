#!/usr/bin/env bash
# Browsing by keyboard at 50 rows (/5): scan DEMO.QWK for "pizza" in the Subject, unmark
# the first two matches with Space, read messages with Enter, step with = and -, leave the
# list, and let the ASCII (New) output save only the marked messages.
# Usage: browse_save.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: browse_save.sh <build dir>}
program="$build/paksift"
[[ -x $program ]] || { echo "no program at $program"; exit 1; }

source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/scan_steps.bash"

matches=$(count_subjects DEMO.QWK "Pizza meetup")
(( matches > 4 && matches < 47 )) || fail "the demo packet should give a one-page list, not $matches"

start_terminal 50 screen
start_paksift /5
pick_packet DEMO.QWK
single_search s pizza
ascii_new_output saved.txt
go_scan

# 47 entries a page on 50 rows: every match is listed, marked.
listed=$(tm capture-pane -p -t e2e | grep -c "^│ √ .*Pizza meetup" || true)
[[ $listed == "$matches" ]] || fail "listed $listed marked matches, expected $matches"
expect_at 48 21 "<<Space/Middle Btn>> to Mark/Unmark"

tm send-keys -t e2e Space Space
wait_for "│   "
expect_at 1 2 " "
expect_at 2 2 " "
expect_at 3 2 "√"

# Read the two unmarked entries (the list reopens on the entry after the one read).
tm send-keys -t e2e Up Up Enter
unmarked0=$(heading)
tm send-keys -t e2e Escape
wait_for "<<Space/Middle Btn>>"
tm send-keys -t e2e Enter
unmarked1=$(heading)
[[ $unmarked1 != "$unmarked0" ]] || fail "Enter on the next entry showed the same message"

# = steps to the marked entries 2 and 3, - back to 2, - again back to the list.
step() {
  local key=$1 previous=$2 now
  tm send-keys -t e2e "$key"
  for _ in $(seq 1 50); do
    now=$(screen_at 0 0 80 | sed 's/ *$//')
    [[ $now != "$previous" ]] && break
    sleep 0.1
  done
  heading
}
marked2=$(step = "$unmarked1")
marked3=$(step = "$marked2")
back2=$(step - "$marked3")
[[ $back2 == "$marked2" ]] || fail "- did not step back to the previous marked message"
tm send-keys -t e2e -
wait_for "<<Space/Middle Btn>>"

tm send-keys -t e2e Escape
wait_for "Save Marked Messages to file? Y/N"
tm send-keys -t e2e y
wait_for "Marked messages saved."
tm send-keys -t e2e Enter
sleep 0.3
tm send-keys -t e2e Escape
wait_for "ended with 0"

saved="$work/saved.txt"
[[ -f $saved ]] || fail "no saved file"
got=$(saved_messages "$saved")
[[ $got == $((matches - 2)) ]] || fail "saved $got messages, expected $((matches - 2))"
for line in "$unmarked0" "$unmarked1"; do
  grep -qF -- "$line" "$saved" && fail "an unmarked message was saved: $line"
done
for line in "$marked2" "$marked3"; do
  grep -qF -- "$line" "$saved" || fail "a marked message is missing: $line"
done
echo "PASS"
