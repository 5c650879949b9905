#!/usr/bin/env bash
# VELKORS in a terminal with a start-up file missing: the error screen stays
# after the end, the exit status is not 0, the terminal is given back.
. "$VK_SOURCE/tests/lib.sh"
new_workdir
rm -f "$WORK/VKDATEN.DAX" "$WORK/vkdaten.dax"

# the short head start lets tmux keep the pane once the program has ended
tmux_start sh -c "sleep 0.3; '$VK_BIN/main/velkors'; echo \$? > status"
tmux_wait_exit >/dev/null
status=$(cat "$WORK/status")
[ "$status" = 1 ] || fail "a missing state file ended with status '$status'"
screen=$(tmux_screen)
printf '%s\n' "$screen" | grep -qF "ACHTUNG! DAS PROGRAMM WURDE NOCH NICHT INSTALLIERT..." || { printf '%s\n' "$screen" >&2; fail "no installation message"; }
printf '%s\n' "$screen" | grep -qF "  ***  │ DOS-FEHLER:  53  │ INTERNER FEHLER:  2  │  ***" || { printf '%s\n' "$screen" >&2; fail "no error numbers"; }
flags=$(tmux -L "$TMUX_SOCK" display -p '#{alternate_on} #{mouse_any_flag}')
[ "$flags" = "0 0" ] || fail "terminal not given back: $flags"

# without a terminal: a clear word on standard error, no file touched
out=$(cd "$WORK" && "$VK_BIN/main/velkors" </dev/null 2>&1 >/dev/null) && fail "ran without a terminal"
[ -n "$out" ] || fail "no message without a terminal"
echo "ok"
