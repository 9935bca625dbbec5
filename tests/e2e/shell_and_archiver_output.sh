#!/usr/bin/env bash
# In a real 80x25 terminal: Alt-Z from an open pull-down and from the reader starts the
# shell on a cleared screen and brings back exactly the screen that was there, with no
# ghost of a window once it closes; a damaged packet and a failing re-pack show the
# archiver's own last line in the NastyGram, never on the screen behind it, and the
# screen is whole afterwards. Usage: shell_and_archiver_output.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: shell_and_archiver_output.sh <build dir>}
program="$build/paksift"
[[ -x $program && -x $build/pkunzip && -x $build/pkzip ]] || { echo "no programs in $build"; exit 1; }

source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/scan_steps.bash"
cp "$work/DEMO.QWK" "$work/DEMX.QWK"
printf 'PK\003\004 not really an archive' > "$work/BAD.QWK"
# An archiver that fails as on a full disk, saying so on standard error.
printf '#!/bin/sh\necho "failzip: disk full" >&2\nexit 4\n' > "$work/failzip"
chmod +x "$work/failzip"

screen() { tm capture-pane -e -p -t e2e; }
settle() { sleep 0.4; }
key() {
  tm send-keys -t e2e "$@"
  sleep 0.15
}

# Alt-Z, a cleared screen with the shell's prompt alone on it, exit, and the screen as
# it was before.
shell_round_trip() {
  local what=$1 before
  settle
  before=$(screen)
  key M-z
  wait_for "inner>"
  [[ $(tm capture-pane -p -t e2e | grep -c .) == 1 ]] || fail "$what: the shell's screen was not cleared"
  key "echo inside the shell" Enter
  wait_for "inside the shell"
  key "exit" Enter
  settle
  [[ $(screen) == "$before" ]] || fail "$what: the screen after the shell differs from before"
}

# Input Packet (by its quick key, or a given key on the bar), Select File, the
# program's directory as it stands: the picker.
open_picker() {
  key "${1:-i}"
  wait_for "De-Archiver"
  key s
  wait_for "Source Directory for QWK/REP Files:"
  key Enter
  wait_for "[Select File]"
}

# The pop-up shows the text once and nothing else on the screen holds it.
expect_only_in_popup() {
  local text=$1 shown
  shown=$(tm capture-pane -p -t e2e)
  [[ $(grep -cF -- "$text" <<< "$shown") == 1 ]] || fail "'$text' is not shown exactly once"
  grep -F -- "$text" <<< "$shown" | grep -qF "│ $text" || fail "'$text' is not inside the pop-up"
}

start_terminal 25 screen
tm send-keys -t e2e "PS1='inner> ' ./paksift; echo \"ended with \$?\"" Enter
wait_for "Current Search Settings"
settle
main=$(screen)

# (1) Alt-Z with the Toggles pull-down open; after Esc no ghost of it is left.
key Right Right Right
settle
onToggles=$(screen)
key Enter
wait_for "Messages/Replies"
shell_round_trip "pull-down"
key Escape
settle
[[ $(screen) == "$onToggles" ]] || fail "the pull-down left a ghost after the shell"

# (2) A damaged packet: the unarchiver's own words in the NastyGram, the screen whole
# after it.
open_picker
expect_at 5 4 "BAD.QWK"
key Down Enter
wait_for "Unarchiver Error"
expect_only_in_popup "pkunzip: "
key Enter
settle
[[ $(screen) == "$main" ]] || fail "the screen after the damaged packet differs from before"

# (3) Alt-Z in the reader; leaving the reader and the list leaves no ghost reader.
open_picker
expect_at 5 4 "scanwork/"  # left by the failed unpack
key Down Down Down Enter
wait_for "/DEMO.QWK"
single_search s sale
key Right Right Right Right  # the bar on Go!, where the scan leaves it
settle
ready=$(screen)
key Enter
wait_for "<<Space/Middle Btn>> to Mark/Unmark"
key Enter
wait_for "[F1 = Help]"
shell_round_trip "reader"
key Escape
wait_for "<<Space/Middle Btn>> to Mark/Unmark"
key Escape
settle
[[ $(screen) == "$ready" ]] || fail "the reader left a ghost after the shell"

# (4) A re-pack that fails: a new conference changes DEMO.QWK, the archiver cannot
# write it back when the next packet is chosen.
key i
wait_for "De-Archiver"
key a
wait_for "Enter the name of the file to archive"
for _ in $(seq 1 15); do key Delete; done
key failzip Enter
settle
key o
wait_for "Create Conference"
key r
wait_for "Conference Name"
key Enter
wait_for "New Conference:"
go_scan
key Escape
wait_for "Create New Conference Now? Y/N"
key y
wait_for "Conference Created."
key Enter
key Left Left Left Left Left  # the bar on Input Packet, where the picker leaves it
settle
changed=$(screen)
open_picker Enter
expect_at 8 4 "DEMX.QWK"
key Down Down Down Down Enter
wait_for "Archiver Error 4!"
expect_only_in_popup "failzip: disk full"
key Enter
wait_for "Changes kept in ./scanwork-kept1"
key Enter
wait_for "/DEMX.QWK"
settle
# The same screen as before but for the packet's name.
[[ $(screen) == "${changed//DEMO.QWK/DEMX.QWK}" ]] || fail "the screen after the failed re-pack is not whole"
[[ -e $work/scanwork-kept1 ]] || fail "the changes were not kept"

key Escape
wait_for "ended with 0"
echo "PASS"
