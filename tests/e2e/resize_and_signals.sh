#!/usr/bin/env bash
# The terminal survives resizing and signals: shrinking below 80x25 shows a notice, and
# growing back shows the same screen, the keys typed meanwhile dropped unseen; TERM, and
# TSTP followed by CONT and fg, leave the terminal as the shell expects and redraw the
# whole screen; started in a terminal a row short, the programs end with Ctrl-C.
# Usage: resize_and_signals.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: resize_and_signals.sh <build dir>}
program="$build/paksift"
[[ -x $program ]] || { echo "no program at $program"; exit 1; }

source "$(dirname "$0")/lib.bash"

# The whole screen with its colours.
screen() { tm capture-pane -e -p -t e2e; }
resize() { tm resize-window -t e2e -x "$1" -y "$2"; }
start_program() {
  tm send-keys -t e2e "./paksift; echo \"ended with \$?\"" Enter
  wait_for "Current Search Settings"
  expect_modes "0 1 1"
  sleep 0.3  # let the screen settle
}

start_terminal 25 screen
start_program
before=$(screen)

# Resize: the notice at 60x20, the same screen at 80x25 again.
resize 60 20
wait_for "Terminal too small: 80x25 needed"
resize 80 25
wait_for "Current Search Settings"
sleep 0.3
[[ $(screen) == "$before" ]] || fail "the screen after growing back differs from before"

# Keys typed while the terminal is too small are dropped: none acts on a screen the
# user could not see (a blind Esc would end the program).
resize 70 25
wait_for "Terminal too small: 80x25 needed"
tm send-keys -t e2e T
tm send-keys -t e2e Escape
sleep 0.3
if tm capture-pane -p -t e2e | grep -qF "DOS Shell"; then fail "acted on a key while too small"; fi
resize 80 25
wait_for "Current Search Settings"
sleep 0.3
[[ $(screen) == "$before" ]] || fail "a key typed while too small was acted on"
tm send-keys -t e2e T
wait_for "DOS Shell"
tm send-keys -t e2e Escape
sleep 0.3
before=$(screen)  # the bar now rests on Toggles

# Stop and continue: the shell gets its terminal back; fg brings the whole screen back.
pid=$(program_pid)
kill -TSTP "$pid"
wait_for "Stopped"
expect_modes "1 0 0"
kill -CONT "$pid"  # continued in the background, it leaves the terminal alone
sleep 0.5
expect_modes "1 0 0"
tm send-keys -t e2e "clear; fg" Enter
wait_for "Current Search Settings"
expect_modes "0 1 1"
sleep 0.3
[[ $(screen) == "$before" ]] || fail "the screen after fg differs from before"

# Ctrl-Z typed in the program stops it as in any program.
tm send-keys -t e2e C-z
wait_for "Stopped"
expect_modes "1 0 0"
tm send-keys -t e2e "clear; fg" Enter
wait_for "Current Search Settings"
sleep 0.3
[[ $(screen) == "$before" ]] || fail "the screen after Ctrl-Z and fg differs from before"

# TERM ends the program through its shutdown, with the terminal restored (the job
# brought back by fg), and with the status 128 + 15.
pid=$(program_pid)
kill -TERM "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "TERM did not end the program"
expect_modes "1 0 0"
start_program
kill -TERM "$(program_pid)"
wait_for "ended with 143"
expect_modes "1 0 0"

# A terminal a row short of the screen (80x24, the size many open at): the notice says
# how to leave, every other key is dropped, and Ctrl-C ends each program as an interrupt
# does, the terminal given back.
cp "$build/pakconf" "$work/pakconf"
resize 80 24
# (pakconf ends by the signal itself, and an interactive shell would then drop the rest
# of the command line: a shell of its own reports the status.)
for run in ./paksift ./pakconf; do
  tm send-keys -t e2e "clear; bash -c '$run; echo \"ended with \$?\"'" Enter
  wait_for "Terminal too small: 80x25 needed; Ctrl-C ends"
  tm send-keys -t e2e Escape
  sleep 0.3
  tm capture-pane -p -t e2e | grep -qF "ended with" && fail "$run acted on Esc while too small"
  tm send-keys -t e2e C-c
  wait_for "ended with 130"
  expect_modes "1 0 0"
done
echo "PASS"
