#!/usr/bin/env bash
# The mouse in a real terminal: raw xterm reports typed into the pane with send-keys -H
# open a bar item, choose a pull-down item and a pick-list entry, and move the pick
# list's bar by pointing. Usage: mouse_clicks.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: mouse_clicks.sh <build dir>}
program="$build/paksift"
[[ -x $program ]] || { echo "no program at $program"; exit 1; }
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"

source "$(dirname "$0")/lib.bash"

# One report: ESC [ M, 32 + button code, 32 + column + 1, 32 + row + 1.
report() {
  local code=$1 row=$2 col=$3
  tm send-keys -t e2e -H 1b 5b 4d "$(printf '%x' $((32 + code)))" \
    "$(printf '%x' $((33 + col)))" "$(printf '%x' $((33 + row)))"
}
click() { report 0 "$1" "$2"; report 3 "$1" "$2"; }      # left press, release
right_click() { report 2 "$1" "$2"; report 3 "$1" "$2"; }
point() { report 35 "$1" "$2"; }                           # movement, no button held

cp "$build/pkunzip" "$build/pkzip" "$work/"  # found beside the program
cp "$source_dir/demo/packets/DEMO.QWK" "$work/DEMO.QWK"
cp "$source_dir/demo/packets/DEMO.QWK" "$work/OTHER.QWK"
start_terminal 25 screen
tm send-keys -t e2e "./paksift; echo \"ended with \$?\"" Enter
wait_for "Current Search Settings"

# A click on "Toggles" of the bar opens its pull-down; a right click closes it.
click 0 54
wait_for "DOS Shell"
expect_at 1 0 "  Toggle PAKSIFT options"
right_click 10 10
sleep 0.3
if tm capture-pane -p -t e2e | grep -qF "DOS Shell"; then fail "right click left the pull-down open"; fi

# Input Packet, then its "Select File" item, then the directory form's Enter.
open_file_picker() {
  click 0 4
  wait_for "Select File"
  click 2 5
  wait_for "Source Directory for QWK/REP Files:"
  tm send-keys -t e2e Enter
  wait_for "[Select File]"
}

open_file_picker
expect_at 6 4 "OTHER.QWK"

# A click on a pick-list entry chooses it.
click 6 6
wait_for "/OTHER.QWK"

# Pointing moves the pick list's bar; Enter then chooses the entry under it.
open_file_picker
expect_at 6 4 "DEMO.QWK"  # the unpacked packet's work directory is listed now too
point 6 8
sleep 0.3
tm send-keys -t e2e Enter
wait_for "/DEMO.QWK"

tm send-keys -t e2e Escape
wait_for "ended with 0"
echo "PASS"
