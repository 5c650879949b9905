#!/usr/bin/env bash
# vkstop in a real terminal: the dialogue keeps date and time with RETURN,
# asks again after a value that is none, and then ends the session that ran
# over midnight. (No test types a valid value: it would set the real clock.)
. "$VK_SOURCE/tests/lib.sh"
S=$VK_BIN/session
new_workdir
write_state 03-03-1994 29730 3720 123:04:05 2

tmux_run "FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '1994-03-04 00:30:00' $S/vkstop"
tmux_wait_for "Aktuelles Datum: Fr 04.03.1994"
[ "$(tmux_screen -S 11 -E 11)" = "           Datum und Uhrzeit mit RETURN bestätigen oder korrigieren!" ] ||
  fail "row 12: '$(tmux_screen -S 11 -E 11)'"
tmux_screen -S 24 -E 24 | grep -q '^                 \*\*\* VEL-KOR 2\.0 \*\*\*' || fail "row 25 banner"
[ "$(tmux_row_attrs 12)" = "$(printf '116 %.0s' $(seq 79))116" ] || fail "row 12 colours: $(tmux_row_attrs 12)"
[ "$(tmux_row_attrs 25)" = "$(printf '71 %.0s' $(seq 79))71" ] || fail "row 25 colours: $(tmux_row_attrs 25)"
tmux_screen -S 15 -E 15 | grep -q '^Aktuelles Datum' || fail "the dialogue does not start at row 16"
tmux_keys 31.02.1994 Enter
tmux_wait_for "Ungültiges Datum"
tmux_keys Enter
tmux_wait_for "Aktuelle Uhrzeit: 00:30:00"
tmux_keys 25:00 Enter
tmux_wait_for "Ungültige Uhrzeit"
[ -z "$(ls "$WORK" | grep -i vkliste)" ] || fail "the day list was written before the dialogue ended"
tmux_keys Enter
[ "$(tmux_wait_status)" = 0 ] || fail "vkstop: exit status"
want=$(printf '03-04-1994\r\n 0 \r\n 1800 \r\n139:18:35\r\n 1 \r\n' | od -c)
[ "$want" = "$(od -c "$WORK/VKDATEN.DAX")" ] || { od -c "$WORK/VKDATEN.DAX" >&2; fail "state file"; }
want=$(printf '03.03.1994\r\n16:46:30\r\n 2 \r\n' | od -c)
[ "$want" = "$(od -c "$WORK/vkliste.dax")" ] || fail "day list"
[ -z "$(tmux_screen | tr -d ' \n')" ] || { tmux_screen >&2; fail "the end screen is not empty"; }
echo ok
