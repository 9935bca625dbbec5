#!/usr/bin/env bash
# The main screen in a real terminal: tmux at 80x25 runs paksift, the screen is read back
# with capture-pane. Usage: main_screen.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: main_screen.sh <build dir>}
program="$build/paksift"
[[ -x $program ]] || { echo "no program at $program"; exit 1; }

work=$(mktemp -d)
socket="paksift-e2e-$$"
tm() { tmux -L "$socket" "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$work" 2>/dev/null || { sleep 0.5; rm -rf "$work"; }
}
trap cleanup EXIT

# A copy of the program in its own directory runs on the built-in settings.
cp "$program" "$work/paksift"

fail() {
  echo "FAIL: $1"
  echo "---- screen ----"
  tm capture-pane -p -t e2e || true
  exit 1
}

# Wait (at most about 10 s) until the screen contains a text.
wait_for() {
  for _ in $(seq 1 100); do
    if tm capture-pane -p -t e2e | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for: $1"
}

# Text of a screen row from a column, of a given width.
screen_at() {
  local row=$1 col=$2 width=$3
  local line
  line=$(tm capture-pane -p -t e2e | sed -n "$((row + 1))p")
  printf '%s' "${line:col:width}"
}

expect_at() {
  local row=$1 col=$2 text=$3
  local got
  got=$(screen_at "$row" "$col" "${#text}")
  [[ $got == "$text" ]] || fail "row $row column $col: expected '$text', got '$got'"
}

tm new-session -d -s e2e -x 80 -y 25 -c "$work" "env -i PATH=/usr/bin:/bin TERM=screen HOME=$work HISTFILE=/dev/null LC_ALL=C.UTF-8 bash --norc --noprofile"
tm send-keys -t e2e "PS1='prompt> '; clear" Enter
wait_for "prompt>"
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
