#!/usr/bin/env bash
# The screen layer in a real terminal: keys and a mouse click sent through
# tmux arrive as the old codes, and the terminal is given back at the end.
. "$VK_SOURCE/tests/lib.sh"
new_workdir
tmux_start "$VK_BIN/tests/keyprobe_probe; echo \"probe ended \$?\"; stty -a | tr -s ' ;' '\n' | grep -x -e -icanon -e icanon -e -echo -e echo"
tmux_wait_for "keyprobe ready legacy mouse"

send() { tmux_keys "$@"; sleep 0.2; }
send Up
tmux_wait_for "key -72"
send M-a
tmux_wait_for "key -30"
# Alt+A shows Alt held for that key; F10 then is a lone Alt press and release
send F10
for i in $(seq 300); do [ "$(tmux_screen | grep -c 'alt up')" -ge 2 ] && break; sleep 0.1; done
[ "$(tmux_screen | grep -c 'alt down')" -eq 2 ] || { tmux_screen >&2; fail "F10 gave no lone Alt"; }
tmux_keys -l "$(printf '\033[<0;21;13M')"
sleep 0.1
tmux_keys -l "$(printf '\033[<0;21;13m')"
tmux_wait_for "mouse 1000 at 13,21"
send Escape
send Escape
tmux_wait_for "probe ended 0"
screen=$(tmux_screen)
echo "$screen" | grep -qx "icanon" || fail "canonical mode not given back"
echo "$screen" | grep -qx "echo" || fail "echo not given back"
echo "$screen" | grep -q "key 27" || fail "what was drawn did not stay"
