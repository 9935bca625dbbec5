#!/usr/bin/env bash
# Runs that meet another run or end unexpectedly lose no mail: a second run in the same
# folder stops with a message and the first goes on; a hang-up (the terminal closed)
# after a confirmed change packs the packet back; a kill -9 after one leaves the changes
# with a note, and the next run moves them aside and says where; a TERM whose shutdown
# cannot pack back says so once the screens are gone.
# Usage: interrupted_runs.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: interrupted_runs.sh <build dir>}
program="$build/paksift"
[[ -x $program ]] || { echo "no program at $program"; exit 1; }

source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/scan_steps.bash"

# Wait (at most about 30 s) until a process has ended.
wait_gone() {
  for _ in $(seq 1 300); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  echo "FAIL: process $1 did not end"
  exit 1
}
# The bytes of the packet on disk that differ from the demo packet, as "cmp -l" gives
# them (checked outside $work, whose directories the packet picker would list).
unpacked=$(mktemp -d)
trap 'cleanup; rm -rf "$unpacked"' EXIT
changed_bytes() {
  rm -rf "$unpacked/original" "$unpacked/now" && mkdir "$unpacked/original" "$unpacked/now"
  "$work/pkunzip" "$demo/DEMO.REP" "$unpacked/original" >/dev/null
  "$work/pkunzip" "$work/DEMO.REP" "$unpacked/now" >/dev/null
  local reply
  reply=$(ls "$unpacked/now")
  cmp -l "$unpacked/original/$reply" "$unpacked/now/$reply" || true
}
# Scan the replies, read the second one and kill it; back on the match list the change
# is written.
kill_second_reply() {
  choose_replies
  pick_packet DEMO.REP
  single_search f demo
  go_scan
  tm send-keys -t e2e Down Enter
  wait_for "[F1 = Help]"
  tm send-keys -t e2e k
  wait_for "[This reply TERMINATED!]"
  tm send-keys -t e2e Escape
  wait_for "<<Space/Middle Btn>>"
}

# Two runs in one folder: the second stops with a message and status 2; the first's
# unpacked packet is untouched and it ends normally.
start_terminal 25 screen
start_paksift
choose_replies
pick_packet DEMO.REP
tm new-session -d -s second -x 80 -y 25 -c "$work" \
  "env -i PATH=/usr/bin:/bin TERM=screen HOME=$work LC_ALL=C.UTF-8 bash --norc --noprofile"
tm send-keys -t second "./paksift; echo \"second ended with \$?\"" Enter
for _ in $(seq 1 300); do
  tm capture-pane -p -t second | grep -q "second ended with [0-9]" && break
  sleep 0.1
done
second=$(tm capture-pane -p -t second)
grep -qF "./scanwork is in use by another PAKSIFT run." <<<"$second" || fail "no message in the second run: $second"
grep -qF "second ended with 2" <<<"$second" || fail "the second run's status: $second"
tm kill-session -t second
[[ -n $(ls "$work/scanwork") ]] || fail "the first run's unpacked packet is gone"
single_search f demo
go_scan
tm send-keys -t e2e Escape
wait_for "Begin Search"
tm send-keys -t e2e Escape
wait_for "ended with 0"
[[ ! -e $work/scanwork ]] || fail "the first run left ./scanwork"

# A hang-up once the change is confirmed: the run shuts down as on quitting, the packet
# holds the change and ./scanwork is gone.
tm send-keys -t e2e "clear" Enter
start_paksift
kill_second_reply
pid=$(program_pid)
tm kill-session -t e2e
wait_gone "$pid"
# One byte differs: the killed reply's active flag, 0xE1 (octal 341) to 0xE2 (342).
[[ $(changed_bytes | awk '{print $2 $3}') == 341342 ]] || fail "the hang-up lost the killed reply"
[[ ! -e $work/scanwork ]] || fail "the hang-up left ./scanwork"

# kill -9 once a change is confirmed: the changed files stay with a note; the next run
# moves them aside and says where, and the packet on disk is as it was.
cp "$demo/DEMO.REP" "$work/DEMO.REP"
start_terminal 25 screen
start_paksift
kill_second_reply
pid=$(program_pid)
kill -KILL "$pid"
wait_for "ended with 137"
[[ -n $(ls "$work/scanwork/PAKSIFT.KPT") ]] || fail "no note beside the changed files"
tm send-keys -t e2e "clear" Enter
start_paksift
choose_replies
# The list: ../, scanwork/, DEMO.REP.
pick_packet DEMO.REP 2 "Changes kept in ./scanwork-kept1"
[[ -e $work/scanwork-kept1/PAKSIFT.KPT/PACKET ]] || fail "the kept changes were not moved aside"
[[ -z $(changed_bytes) ]] || fail "the packet on disk changed"
tm send-keys -t e2e Escape
wait_for "Input Packet"
tm send-keys -t e2e Escape Escape
wait_for "ended with 0"
rm -rf "$work/scanwork-kept1"

# TERM once a change is confirmed, with an archiver that fails: the shutdown keeps the
# changes, and since its pop-ups closed unseen, says what failed on the terminal given
# back.
mv "$work/pkzip" "$work/pkzip-real"
printf '#!/bin/sh\nexit 4\n' >"$work/pkzip"
chmod +x "$work/pkzip"
tm send-keys -t e2e "clear" Enter
start_paksift
kill_second_reply
kill -TERM "$(program_pid)"
wait_for "ended with 143"
wait_for "PAKSIFT: Archiver Error 4!"
wait_for "PAKSIFT: Changes kept in ./scanwork-kept1"
[[ -e $work/scanwork-kept1/PAKSIFT.KPT/PACKET ]] || fail "the changes were not kept"
[[ -z $(changed_bytes) ]] || fail "the packet on disk changed"
echo "PASS"
