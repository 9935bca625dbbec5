#!/usr/bin/env bash
# Ctrl-Z with no job-control shell to continue the program (it runs as the terminal
# session's own program, as under "tmux new-session paksift" or "xterm -e paksift") is
# ignored and the program goes on; every signal whose default action ends a process
# gives the terminal back first. Usage: stop_and_fatal_signals.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: stop_and_fatal_signals.sh <build dir>}
program="$build/paksift"
[[ -x $program ]] || { echo "no program at $program"; exit 1; }

source "$(dirname "$0")/lib.bash"

# Cursor shown, alternate screen, mouse reporting, keypad mode: "1 0 0 0" for a shell.
expect_all_modes() { expect_modes "$1" '#{cursor_flag} #{alternate_on} #{mouse_any_flag} #{keypad_flag}'; }

# The program as the session's own program: Ctrl-Z changes nothing, keys still act.
tm new-session -d -s e2e -x 80 -y 25 -c "$work" \
  "env -i PATH=/usr/bin:/bin TERM=screen HOME=$work LC_ALL=C.UTF-8 ./paksift"
wait_for "Current Search Settings"
sleep 0.3
tm send-keys -t e2e C-z
sleep 0.5
expect_all_modes "0 1 1 1"
tm send-keys -t e2e t
wait_for "DOS Shell"
tm kill-session -t e2e

# Each signal ends the program by its default action, with the terminal given back.
start_terminal 25 screen
tm send-keys -t e2e "ulimit -c 0" Enter  # no core files to write (XCPU would dump one)
for sig in USR1 USR2 ALRM VTALRM PROF IO XCPU RTMIN; do
  tm send-keys -t e2e "clear; ./paksift; echo \"ended with \$?\"" Enter
  wait_for "Current Search Settings"
  expect_all_modes "0 1 1 1"
  kill -s "$sig" "$(program_pid)"
  wait_for "ended with $((128 + $(kill -l "$sig")))"
  expect_all_modes "1 0 0 0"
done
echo "PASS"
