# Shared by the real-terminal tests: a tmux server of their own, a work directory with a
# copy of the program (so it runs on the built-in settings), and screen checks.
# Source it after setting $program.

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


# The program's process id: the child of the pane's shell.
program_pid() { pgrep -P "$(tm display -p -t e2e '#{pane_pid}')" -x paksift; }

# Wait (at most about 5 s) until tmux reports the terminal's modes as expected: by
# default cursor shown, alternate screen, mouse reporting ("1 0 0" for a shell);
# another list of tmux flags may be given.
expect_modes() {
  local want=$1 format=${2:-'#{cursor_flag} #{alternate_on} #{mouse_any_flag}'} got
  for _ in $(seq 1 50); do
    got=$(tm display -p -t e2e "$format")
    [[ $got == "$want" ]] && return 0
    sleep 0.1
  done
  fail "terminal modes ($format): expected '$want', got '$got'"
}

# A shell in an 80-column tmux window of the given height and terminal type, at a prompt.
start_terminal() {
  local rows=$1 term=$2
  tm new-session -d -s e2e -x 80 -y "$rows" -c "$work" \
    "env -i PATH=/usr/bin:/bin TERM=$term HOME=$work HISTFILE=/dev/null LC_ALL=C.UTF-8 bash --norc --noprofile"
  tm send-keys -t e2e "PS1='prompt> '; clear" Enter
  wait_for "prompt>"
}

# The SGR colour codes tmux reports at the start of a screen row (for example "96 44").
colours_at_row() {
  local row=$1
  tm capture-pane -e -p -t e2e | sed -n "$((row + 1))p" | grep -o $'^\e\[[0-9;]*m\(\e\[[0-9;]*m\)*' |
    tr -d '\033[' | tr 'm;' '  ' | xargs
}

# A click at a screen cell (0-based), as xterm-256color reports it (SGR: ESC [ <
# button ; column ; row, M for the press and m for the release, both 1-based). The
# button is 0 left (the default), 1 middle, 2 right.
click() {
  local row=$1 col=$2 button=${3:-0} end
  for end in M m; do
    tm send-keys -t e2e -H $(printf '\e[<%d;%d;%d%s' "$button" $((col + 1)) $((row + 1)) "$end" | od -An -tx1)
  done
}
