#!/usr/bin/env bash
# VELKORS in a terminal with a start-up file missing: the error screen stays
# after the end, the exit status is not 0, the terminal is given back.
. "$VK_SOURCE/tests/lib.sh"
new_workdir
rm -f "$WORK/VKDATEN.DAX" "$WORK/vkdaten.dax"

tmux_start "$VK_BIN/main/velkors"
status=$(tmux_wait_exit)
[ "$status" != 0 ] || fail "a missing state file ended with status 0"
screen=$(tmux_screen)
printf '%s\n' "$screen" | sed -n 13p | grep -qF "ACHTUNG! DAS PROGRAMM WURDE NOCH NICHT INSTALLIERT..." || { printf '%s\n' "$screen" >&2; fail "row 13"; }
printf '%s\n' "$screen" | sed -n 15p | grep -qF "  ***  │ DOS-FEHLER:  53  │ INTERNER FEHLER:  2  │  ***  " || { printf '%s\n' "$screen" >&2; fail "row 15"; }
flags=$(tmux -L "$TMUX_SOCK" display -p '#{alternate_on} #{mouse_any_flag} #{cursor_flag}')
[ "$flags" = "0 0 1" ] || fail "terminal not given back: $flags"

# without a terminal: a clear word on standard error, no file touched
out=$(cd "$WORK" && "$VK_BIN/main/velkors" </dev/null 2>&1 >/dev/null) && fail "ran without a terminal"
[ -n "$out" ] || fail "no message without a terminal"
echo "ok"
