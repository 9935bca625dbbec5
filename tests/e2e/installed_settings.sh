#!/usr/bin/env bash
# An installed copy used by an ordinary user (uid 65534) in a real terminal: pakconf
# saves into ~/.config/paksift, creating it, and paksift starts with what it saved;
# nothing is written into the installation. Needs root to switch users (skipped
# otherwise). Usage: installed_settings.sh <build dir>
set -euo pipefail
export LC_ALL=C.UTF-8

build=${1:?usage: installed_settings.sh <build dir>}
program="$build/paksift"
[[ -x $program && -x $build/pakconf ]] || { echo "no programs in $build"; exit 1; }
[[ $(id -u) -eq 0 ]] || { echo "SKIP: switching to a plain user needs root"; exit 77; }

source "$(dirname "$0")/lib.bash"

chmod 755 "$work"
DESTDIR="$work/dest" cmake --install "$build" --prefix /usr > /dev/null
bin="$work/dest/usr/bin"
home="$work/home"
mkdir -p "$home"
chown 65534:65534 "$home"
touch "$work/installed"

# An 80x50 terminal whose shell runs as the plain user.
tm new-session -d -s e2e -x 80 -y 50 -c "$home" \
  "setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH=/usr/bin:/bin TERM=xterm \
   HOME=$home HISTFILE=/dev/null LC_ALL=C.UTF-8 bash --norc --noprofile"
tm send-keys -t e2e "PS1='prompt> '; clear" Enter
wait_for "prompt>"

# pakconf: Screen Size, 43 lines, Exit/Save.
tm send-keys -t e2e "$bin/pakconf; echo \"pakconf ended with \$?\"" Enter
wait_for "[Options]"
tm send-keys -t e2e s
wait_for "43 Lines"
tm send-keys -t e2e 4
tm send-keys -t e2e e
wait_for "PAKSIFT.CFG Successfully Written."
tm send-keys -t e2e Enter
wait_for "pakconf ended with 0"

cfg="$home/.config/paksift/PAKSIFT.CFG"
[[ -f $cfg ]] || fail "pakconf wrote no $cfg"
[[ $(stat -c %U "$home/.config/paksift") == nobody ]] || fail "settings folder not the user's"
# The screen-row word (42) is the third of the five words at the end of the file.
row_word=$(tail -c 6 "$cfg" | head -c 2 | od -An -tu2 | tr -d ' ')
[[ $row_word == 42 ]] || fail "saved screen row word is $row_word, not 42"

# paksift reads the same file: its banner sits on row 42 of the 50-row terminal.
tm send-keys -t e2e "clear; $bin/paksift; echo \"paksift ended with \$?\"" Enter
wait_for "Current Search Settings"
expect_at 42 1 "ClatterMonks PAKSIFT"
tm send-keys -t e2e Escape
wait_for "paksift ended with 0"

changed=$(find "$work/dest" -newer "$work/installed" -print)
[[ -z $changed ]] || fail "written into the installation: $changed"
echo "PASS"
