#!/usr/bin/env bash
# pakconf in a real 80x25 terminal, by keys only and with the terminal's mouse reporting
# off: colours, a colour on the grid and two preset strings are saved, and paksift starts
# with them; Esc leaves the file alone; a settings folder
# that cannot be written shows the error box and keeps the old file.
# Usage: pakconf.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: pakconf.sh <build dir>}
program="$build/paksift"
[[ -x $program && -x $build/pakconf ]] || { echo "no programs in $build"; exit 1; }

source "$(dirname "$0")/lib.bash"
cp "$build/pakconf" "$work/pakconf"

esc() {
  tm send-keys -t e2e Escape
  sleep 0.2
}
expect_colours() {
  local row=$1 want=$2 got
  got=$(colours_at_row "$row")
  [[ $got == "$want" ]] || fail "row $row: expected colours '$want', got '$got'"
}
# pakconf leaves the mouse to the terminal (its own text selection).
expect_mouse_off() {
  local flag
  flag=$(tm display -p -t e2e '#{mouse_any_flag}')
  [[ $flag == 0 ]] || fail "$1: mouse reporting is on ($flag)"
}

start_terminal 25 xterm-256color
tm send-keys -t e2e "./pakconf; echo \"ended with \$?\"" Enter
wait_for "[Options]"
expect_at 2 2 " Colors"
expect_at 11 2 " Quit/No Save"
expect_mouse_off "options menu"

# The second colour set: two pop-ups, one after the other.
tm send-keys -t e2e c
wait_for " ClatterMonks"
tm send-keys -t e2e c
wait_for "ClatterMonk Colors Set"
tm send-keys -t e2e Enter
wait_for "(You'd better have a strong stomach!!)"
tm send-keys -t e2e Enter
sleep 0.2

# One group's colour on the grid: main menu text, light green on magenta, one row down
# to light cyan on magenta, then two rows up to light blue on magenta.
tm send-keys -t e2e c
wait_for " Marrow!"
tm send-keys -t e2e a
wait_for "1> Main Menu/Screen"
tm send-keys -t e2e 1
wait_for "Example of Help Text"
tm send-keys -t e2e m
wait_for "┌───┐"
tm send-keys -t e2e Down Enter
sleep 0.2
tm send-keys -t e2e m
wait_for "┌───┐"
expect_mouse_off "colour grid"
tm send-keys -t e2e Up Up Enter
sleep 0.2
esc; esc; esc
wait_for " Preset Strings"

# Two preset strings.
tm send-keys -t e2e p
wait_for "Preset Search Strings"
tm send-keys -t e2e "alpha" Down "  beta" C-j
sleep 0.2
tm send-keys -t e2e e
wait_for "PAKSIFT.CFG Successfully Written."
tm send-keys -t e2e Enter
wait_for "ended with 0"
[[ -f $work/PAKSIFT.CFG ]] || fail "no PAKSIFT.CFG beside the programs"

# paksift starts in the saved colours: the bar light blue on magenta (the colour picked
# on the grid), the help line blue on red and the fill light green on brown.
tm send-keys -t e2e "clear; ./paksift; echo \"ended with \$?\"" Enter
wait_for "Current Search Settings"
expect_colours 0 "94 45"
expect_colours 1 "34 41"
expect_colours 2 "92 43"
# Its preset list offers the two strings.
tm send-keys -t e2e S
wait_for "Single Search"
tm send-keys -t e2e s
wait_for "Entire Message"
tm send-keys -t e2e e
wait_for "alpha"
expect_at 4 25 "alpha"
expect_at 5 25 "beta"
esc; esc; esc; esc
tm send-keys -t e2e Escape
wait_for "ended with 0"

# Changes left with Esc leave the file as it was.
cp "$work/PAKSIFT.CFG" "$work/saved.cfg"
tm send-keys -t e2e "clear; ./pakconf; echo \"ended with \$?\"" Enter
wait_for "[Options]"
tm send-keys -t e2e t
wait_for "Swap on Shell        OFF"
tm send-keys -t e2e s c
wait_for "Swap on Shell         ON"
esc
tm send-keys -t e2e Escape
wait_for "ended with 0"
cmp -s "$work/PAKSIFT.CFG" "$work/saved.cfg" || fail "Esc changed PAKSIFT.CFG"

# A folder that cannot be written: the error box, exit status 1, the old file kept.
# Root writes anywhere, so the program then runs as the user nobody.
ro="$work/ro"
mkdir "$ro"
cp "$work/pakconf" "$ro/pakconf"
printf 'old settings' >"$ro/PAKSIFT.CFG"
chmod 755 "$work"
chmod 555 "$ro"
as_user=""
[[ $(id -u) == 0 ]] && as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
tm send-keys -t e2e "clear; PAKSIFT_HOME=$ro $as_user $ro/pakconf; echo \"ended with \$?\"" Enter
wait_for "[Options]"
tm send-keys -t e2e b p e
wait_for "[ Error ]"
wait_for "Couldn't create PAKSIFT.CFG!"
tm send-keys -t e2e Enter
wait_for "ended with 1"
[[ $(cat "$ro/PAKSIFT.CFG") == "old settings" ]] || fail "the old PAKSIFT.CFG was changed"
[[ $(ls -A "$ro") == $'PAKSIFT.CFG\npakconf' ]] || fail "files left in the folder: $(ls -A "$ro")"
chmod 755 "$ro"
echo "PASS"
