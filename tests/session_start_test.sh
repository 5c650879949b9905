#!/usr/bin/env bash
# vkstart in a real terminal: the prompt line and its colours, keys that are
# ignored, "w" that leaves both files alone, Enter that counts a session.
. "$VK_SOURCE/tests/lib.sh"
S=$VK_BIN/session
# a clock that stands still at 11:00:00 (timers keep the real monotonic time)
FAKE="FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '1994-03-03 11:00:00'"

new_workdir
write_state 03-03-1994 29730 3720 123:04:05 2
printf '02.03.1994\r\n05:00:00\r\n 3 \r\n' > "$WORK/VKLISTE.DAX"
state=$(od -c "$WORK/VKDATEN.DAX"); list=$(od -c "$WORK/VKLISTE.DAX")

tmux_run "$FAKE $S/vkstart"
tmux_wait_for "W > WIEDERAUFNAHME"
plain=$(tmux_screen -S 23 -E 23)
[ "$plain" = "   B > BEGINN     W > WIEDERAUFNAHME ████████████ *** VEL-KOR Version 2.0 *** ██" ] ||
  fail "prompt line: '$plain'"
# bright white on green, the two letters blinking, green bars between and after
want="47 47 47 175 $(printf '47 %.0s' $(seq 5 18))175 $(printf '47 %.0s' $(seq 20 37))$(printf '2 %.0s' $(seq 38 49))$(printf '47 %.0s' $(seq 50 78))2 2"
[ "$(tmux_row_attrs 24)" = "$want" ] || fail "row 24 colours: $(tmux_row_attrs 24)"
[ "$(tmux_screen -S 22 -E 22)" = "" ] || fail "row 23 is not empty"

tmux_keys x Escape Up Down Left Right
sleep 0.5
[ -s "$WORK/.exit" ] && fail "vkstart ended on an ignored key"
tmux_wait_for "W > WIEDERAUFNAHME"
tmux_keys w
[ "$(tmux_wait_status)" = 0 ] || fail "vkstart w: exit status"
[ "$state" = "$(od -c "$WORK/VKDATEN.DAX")" ] || fail "w changed the state file"
[ "$list" = "$(od -c "$WORK/VKLISTE.DAX")" ] || fail "w changed the day list"
# the prompt line stays where it was, the shell's next line comes below it
[ "$(tmux_screen -S 23 -E 23)" = "$plain" ] || { tmux_screen >&2; fail "the prompt line did not stay on row 24"; }
tmux -L "$TMUX_SOCK" kill-server

tmux_run "$FAKE $S/vkstart"
tmux_wait_for "W > WIEDERAUFNAHME"
tmux_keys Enter
[ "$(tmux_wait_status)" = 0 ] || fail "vkstart Enter: exit status"
want=$(printf '03-03-1994\r\n 39600 \r\n 3720 \r\n123:04:05\r\n 3 \r\n' | od -c)
[ "$want" = "$(od -c "$WORK/VKDATEN.DAX")" ] || { od -c "$WORK/VKDATEN.DAX" >&2; fail "Enter did not count a session at 11:00:00"; }
[ "$list" = "$(od -c "$WORK/VKLISTE.DAX")" ] || fail "Enter on the same day changed the day list"
tmux -L "$TMUX_SOCK" kill-server

# a missing state file: the report on the screen, nothing created
rm "$WORK/VKDATEN.DAX"
tmux_run "$S/vkstart"
[ "$(tmux_wait_status)" != 0 ] || fail "vkstart without a state file ended with 0"
tmux_screen | grep -qF "Datei nicht gefunden: VKDATEN.DAX" || { tmux_screen >&2; fail "no report on the screen"; }
[ ! -e "$WORK/VKDATEN.DAX" ] || fail "a state file was created"
echo ok
