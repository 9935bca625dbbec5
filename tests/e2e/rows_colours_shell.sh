#!/usr/bin/env bash
# In a real 50-row colour terminal: /5 uses all 50 rows, the Standard colours reach the
# terminal, Alt-Z hands the terminal to a shell and the screen comes back as it was, and
# Esc leaves the terminal to the shell. Usage: rows_colours_shell.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: rows_colours_shell.sh <build dir>}
program="$build/paksift"
[[ -x $program ]] || { echo "no program at $program"; exit 1; }

source "$(dirname "$0")/lib.bash"

start_terminal 50 xterm-256color
tm send-keys -t e2e "PS1='inner> ' ./paksift /5; echo \"ended with \$?\"" Enter
wait_for "Current Search Settings"

banner=" ClatterMonks PAKSIFT    Scan QWK Packets v3.0       (c) ClatterMonks Software"
expect_at 49 0 "$banner"
expect_at 0 2 "Input Packet"
expect_at 48 0 "░░░░"

# Standard colours: bar light cyan on blue, help line blue on light grey, banner light
# grey on blue, fill dark grey on cyan.
expect_colours() {
  local row=$1 want=$2 got
  got=$(colours_at_row "$row")
  [[ $got == "$want" ]] || fail "row $row: expected colours '$want', got '$got'"
}
expect_colours 0 "96 44"
expect_colours 1 "34 47"
expect_colours 49 "37 44"
expect_colours 2 "90 46"

# Alt-Z: a shell on a cleared screen; leaving it brings the screen back.
sleep 0.3
before=$(tm capture-pane -e -p -t e2e)
tm send-keys -t e2e M-z
wait_for "inner>"
if tm capture-pane -p -t e2e | grep -qF "prompt>"; then
  fail "the shell started on an uncleared screen"
fi
tm send-keys -t e2e "echo inside the shell" Enter
wait_for "inside the shell"
tm send-keys -t e2e "exit" Enter
wait_for "Current Search Settings"
expect_at 49 0 "$banner"
expect_at 4 16 "[Current Search Settings]"
if tm capture-pane -p -t e2e | grep -qF "inside the shell"; then
  fail "the shell's output is still on the screen"
fi
sleep 0.3
[[ $(tm capture-pane -e -p -t e2e) == "$before" ]] || fail "the screen after the shell differs from before"

tm send-keys -t e2e Escape
wait_for "ended with 0"
echo "PASS"
