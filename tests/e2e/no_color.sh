#!/usr/bin/env bash
# NO_COLOR set and not empty starts in the monochrome colours, as /m does; set but empty
# it changes nothing. Usage: no_color.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: no_color.sh <build dir>}
program="$build/paksift"
[[ -x $program ]] || { echo "no program at $program"; exit 1; }

source "$(dirname "$0")/lib.bash"

# The main screen's colours, row by row, of a run started with the given words.
colours_of_run() {
  tm send-keys -t e2e "clear; $*; echo \"ended with \$?\"" Enter
  wait_for "Current Search Settings"
  sleep 0.3
  local row
  for row in 0 1 2 5 24; do colours_at_row "$row"; done
  tm send-keys -t e2e Escape
  wait_for "ended with 0"
}

start_terminal 25 xterm-256color
standard=$(colours_of_run ./paksift)
mono=$(colours_of_run ./paksift /m)
[[ $standard != "$mono" ]] || fail "/m shows the standard colours"
[[ $(colours_of_run NO_COLOR=1 ./paksift) == "$mono" ]] || fail "NO_COLOR=1 does not start monochrome"
[[ $(colours_of_run NO_COLOR= ./paksift) == "$standard" ]] || fail "an empty NO_COLOR changed the colours"
echo "PASS"
