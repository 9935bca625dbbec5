#!/usr/bin/env bash
# Kill Reply at 80x25: scan DEMO.REP, read the second reply, kill it with k, leave; the
# re-packed DEMO.REP holds 0xE2 in byte 122 of that reply's header and nothing else
# changed. Usage: browse_kill_reply.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: browse_kill_reply.sh <build dir>}
program="$build/paksift"
[[ -x $program ]] || { echo "no program at $program"; exit 1; }

source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/scan_steps.bash"

start_terminal 25 screen
start_paksift
choose_replies
pick_packet DEMO.REP
single_search f demo
go_scan

tm send-keys -t e2e Down Enter
wait_for "[F1 = Help]"
expect_at 2 9 "Re: Anyone up for chess?"
tm send-keys -t e2e k
wait_for "[This reply TERMINATED!]"
expect_at 3 2 "[This reply TERMINATED!]"
tm send-keys -t e2e Escape
wait_for "<<Space/Middle Btn>>"
tm send-keys -t e2e Escape
wait_for "Begin Search"
tm send-keys -t e2e Escape
wait_for "ended with 0"

expect_one_reply_killed "Re: Anyone up for chess?"
echo "PASS"
