# Steps of the tests driven by mouse: a click and a pause, a typed line, and the demo
# packet picked by clicks alone. Source it after lib.bash.

at() {
  click "$1" "$2"
  sleep 0.2
}

type_line() {
  tm send-keys -t e2e -l "$1"
  tm send-keys -t e2e Enter
  sleep 0.2
}

# Input Packet, Select File, the source directory as it stands (the left button accepts
# the field), then the packet listed first below "../" (DEMO.QWK unless named).
click_demo_packet() {
  local name=${1:-DEMO.QWK}
  at 0 4                     # Input Packet
  wait_for "De-Archiver"
  at 2 5                     # Select File
  wait_for "Source Directory for QWK/REP Files:"
  at 4 20                    # the left button accepts the field
  wait_for "[Select File]"
  expect_at 5 4 "$name"
  at 5 6                     # the packet
  wait_for "$work/$name"
}
