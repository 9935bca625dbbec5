#!/usr/bin/env bash
# Replies by mouse at 80x25: the Toggles pull-down switches to REP packets and the case
# rule back and forth by clicks, DEMO.REP is picked and searched by clicks, the left
# button opens the second reply, k kills it, the right button leaves the reader and the
# list; the re-packed DEMO.REP holds that one change. Usage: replies_by_mouse.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: replies_by_mouse.sh <build dir>}
program="$build/paksift"
[[ -x $program && -x $build/pkunzip && -x $build/pkzip ]] || { echo "no programs in $build"; exit 1; }

source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/scan_steps.bash"
source "$(dirname "$0")/mouse_steps.bash"

start_terminal 25 xterm-256color
start_paksift

at 0 54                    # Toggles
wait_for "Messages/Replies     QWK"
at 2 45                    # Messages/Replies
wait_for "Messages/Replies     REP"
at 3 45                    # the case rule, one way and back
wait_for "Case Sensitive"
at 3 45
wait_for "Case Insensitive"
click 10 10 2              # the right button closes the pull-down
wait_for "(.REP Files)"

click_demo_packet DEMO.REP
at 0 20                    # Search Options
wait_for "Single Search"
at 2 20                    # Single Search
wait_for "Search Field"
at 5 26                    # From
wait_for "Enter New Search String #1"
type_line "demo"
wait_for '"demo" [F]'
at 0 76                    # Go!
wait_for "<<Space/Middle Btn>> to Mark/Unmark"

at 2 10                    # the second reply
wait_for "[F1 = Help]"
expect_at 2 9 "Re: Anyone up for chess?"
tm send-keys -t e2e k
wait_for "[This reply TERMINATED!]"
click 10 10 2              # the right button leaves the reader
wait_for "<<Space/Middle Btn>>"
click 10 10 2              # and the list
wait_for "Begin Search"
tm send-keys -t e2e Escape
wait_for "ended with 0"

expect_one_reply_killed "Re: Anyone up for chess?"
echo "PASS"
