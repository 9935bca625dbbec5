#!/usr/bin/env bash
# The main screen in a real terminal: tmux at 80x25 runs paksift, the screen is read back
# with capture-pane. Usage: main_screen.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: main_screen.sh <build dir>}
program="$build/paksift"
[[ -x $program ]] || { echo "no program at $program"; exit 1; }

source "$(dirname "$0")/lib.bash"

start_terminal 25 screen
tm send-keys -t e2e "./paksift; echo \"ended with \$?\"" Enter
wait_for "Current Search Settings"

banner=" ClatterMonks PAKSIFT    Scan QWK Packets v3.0       (c) ClatterMonks Software"
expect_at 24 0 "$banner"
expect_at 0 2 "Input Packet"
expect_at 0 18 "Search Options"
expect_at 0 35 "Output Method"
expect_at 0 52 "Toggles"
expect_at 0 63 "QwkSets"
expect_at 0 75 "Go!"
expect_at 1 0 "  Select the Input Packet to Scan"
expect_at 4 16 "[Current Search Settings]"
expect_at 5 16 " Current Input File:             (.QWK Files)"
expect_at 12 16 "     Screen"
expect_at 3 0 "░░░░"

tm send-keys -t e2e T
wait_for "DOS Shell"
expect_at 2 42 "Messages/Replies     QWK"
expect_at 3 42 "Case Insensitive        "
expect_at 4 42 "Swap on Shell        OFF"
expect_at 5 42 "DOS Shell         <Alt-Z>"
expect_at 1 0 "  Toggle PAKSIFT options"

# Switch to replies in the pull-down; the panel follows when it closes.
tm send-keys -t e2e m
wait_for "Messages/Replies     REP"
tm send-keys -t e2e Escape
wait_for "(.REP Files)"
sleep 0.3
tm send-keys -t e2e Escape
wait_for "ended with 0"
if tm capture-pane -p -t e2e | grep -qF "Current Search Settings"; then
  fail "the program's screen is still shown after it ended"
fi
echo "PASS"
