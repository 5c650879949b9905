#!/usr/bin/env bash
# The kitty keyboard path and the signal exits, against a pty that answers
# the protocol query itself (tmux does not speak the protocol).
. "$VK_SOURCE/tests/lib.sh"
/usr/bin/python3 "$VK_SOURCE/tests/kitty_pty.py" "$VK_BIN/tests/keyprobe_probe"
