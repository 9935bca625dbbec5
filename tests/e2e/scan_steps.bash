# Steps of an interactive scan shared by the browsing tests: the demo packets and the
# archivers next to the program, picking a packet, a single search, the ASCII (New)
# output, Go!. Source it after lib.bash.

demo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/demo/packets"
cp "$build/pkunzip" "$build/pkzip" "$demo/DEMO.QWK" "$demo/DEMO.REP" "$work/"

# Count the messages whose stored Subject holds a text, from a fresh copy of the packet.
count_subjects() {
  local packet=$1 text=$2
  rm -rf "$work/count" && mkdir "$work/count"
  "$work/pkunzip" "$work/$packet" "$work/count" >/dev/null
  grep -a -o -F -- "$text" "$work/count/"*.[Dd][Aa][Tt] | wc -l
  rm -rf "$work/count"  # the packet picker would list it
}

# Start the program with its arguments and wait for the main screen.
start_paksift() {
  tm send-keys -t e2e "./paksift $*; echo \"ended with \$?\"" Enter
  wait_for "Current Search Settings"
}

# Switch the packet kind to replies through the Toggles pull-down.
choose_replies() {
  tm send-keys -t e2e t
  wait_for "Messages/Replies     QWK"
  tm send-keys -t e2e m
  wait_for "Messages/Replies     REP"
  tm send-keys -t e2e Escape
  wait_for "(.REP Files)"
}

# Input Packet, Select File, the program's directory, the one packet listed below "../"
# (or the entry so many rows further down), then a text the screen shows next (by
# default the packet's name in the panel).
pick_packet() {
  local name=$1 rows=${2:-1} shown=${3:-"/$1"}
  tm send-keys -t e2e i
  wait_for "De-Archiver"
  tm send-keys -t e2e s
  wait_for "Source Directory for QWK/REP Files:"
  tm send-keys -t e2e Enter
  wait_for "[Select File]"
  for _ in $(seq 1 "$rows"); do tm send-keys -t e2e Down; done
  tm send-keys -t e2e Enter
  wait_for "$shown"
}

# Search Options, Single Search, a field by its quick key, a new string.
single_search() {
  local fieldKey=$1 text=$2
  tm send-keys -t e2e s
  wait_for "Multiple Search"
  tm send-keys -t e2e s
  wait_for "Search Field"
  tm send-keys -t e2e "$fieldKey"
  wait_for "Enter New Search String #1"
  tm send-keys -t e2e "$text" Enter
  wait_for "\"$text\""
}

# Output Method, ASCII (New), a file in the program's directory.
ascii_new_output() {
  local name=$1
  tm send-keys -t e2e o
  wait_for "ASCII (Append)"
  tm send-keys -t e2e a
  wait_for "Output Path"
  tm send-keys -t e2e End "/$name" Enter
  wait_for "/$name"
}

go_scan() {
  tm send-keys -t e2e g
  wait_for "<<Space/Middle Btn>> to Mark/Unmark"
}

# The reader's first heading row (To, date and time), as the text output writes it too.
heading() {
  wait_for "[F1 = Help]"
  screen_at 0 0 80 | sed 's/ *$//'
}

# The number of messages in a saved text file.
saved_messages() {
  grep -c "^<=====" "$1" || true
}

# The re-packed DEMO.REP differs from the bundled one in one byte: the active flag of
# the reply whose Subject is given, 0xE1 (octal 341) to 0xE2 (342), at byte 122 of its
# header.
expect_one_reply_killed() {
  local subject=$1 reply changes position old new offset killed
  rm -rf "$work/before" "$work/after" && mkdir "$work/before" "$work/after"
  "$work/pkunzip" "$demo/DEMO.REP" "$work/before" >/dev/null
  "$work/pkunzip" "$work/DEMO.REP" "$work/after" >/dev/null
  reply=$(ls "$work/after")
  changes=$(cmp -l "$work/before/$reply" "$work/after/$reply" || true)
  [[ $(wc -l <<<"$changes") == 1 ]] || fail "expected one changed byte, got: $changes"
  read -r position old new <<<"$changes"
  offset=$((position - 1))
  [[ $old == 341 && $new == 342 ]] || fail "byte $offset went from $old to $new"
  (( offset % 128 == 122 )) || fail "the changed byte $offset is not a header's byte 122"
  killed=$(dd if="$work/after/$reply" bs=1 skip=$((offset - 122 + 71)) count=${#subject} 2>/dev/null)
  [[ $killed == "$subject" ]] || fail "the killed reply is '$killed'"
}
