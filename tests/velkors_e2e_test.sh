#!/usr/bin/env bash
# VELKORS in a real terminal (tmux, 80 x 25) on a fixed day: the main screen
# and its status line, the menus by Alt+letter and by F10, a year chosen,
# and "ENDE" / "Ja" leaving a cleared screen and the terminal as it was.
. "$VK_SOURCE/tests/lib.sh"
# faketime preloads its library; a sanitizer build must let it come first
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
new_workdir
write_state 03-03-1994 29730 3720 123:04:05 2

# the short head start lets the output capture attach before the first byte
tmux_start sh -c "sleep 0.3; faketime -f '@1994-03-03 09:00:00' '$VK_BIN/main/velkors'; echo \$? > status"
tmux -L "$TMUX_SOCK" pipe-pane -o "cat > '$WORK/tty.out'"
tmux_wait_for "VERSION 2.0"
tmux_wait_for "BETRIEBSZEITMESSUNG FÜR DEN PC"
tmux_wait_for "03.03.1994 │"
tmux_wait_for "│ *** VELKOR *** │"
tmux_wait_for "AUSGABE  JAHRESWECHSEL  SONSTIGES  HILFE  ENDE"
tmux_wait_for "Die ALT-Taste und den ersten Buchstaben des gewünschten Menüs drücken"
# the status line: the session began at 08:15:30, two sessions, 123:04:05 before
tmux_wait_for "Aktuell: 00:4"
tmux_wait_for "Sitzung: 2  │  Gesamtzeit: 123:4"
[ "$(tmux -L "$TMUX_SOCK" display -p '#{cursor_y},#{cursor_x}')" = "12,40" ] || fail "cursor not at row 13, column 41"

# AUSGABE by Alt+A: the pull-down with its items; a move; Esc closes it
tmux_keys M-a
tmux_wait_for "│ Novemver  │"
tmux_keys Down
sleep 0.3
tmux_keys Escape
i=0; while tmux_screen | grep -qF Novemver; do i=$((i + 1)); [ $i -gt 300 ] && fail "Esc did not close AUSGABE"; sleep 0.1; done

# F10 selects the bar, Enter opens AUSGABE
tmux_keys F10
sleep 0.3
tmux_keys Enter
tmux_wait_for "│ Statistik │"
tmux_keys Escape
i=0; while tmux_screen | grep -qF Statistik; do i=$((i + 1)); [ $i -gt 300 ] && fail "Esc did not close AUSGABE"; sleep 0.1; done

# "3) 1994" in JAHRESWECHSEL: the menu closes and the main screen is as before
tmux_keys M-j
tmux_wait_for "3) 1994"
tmux_keys 3
i=0; while tmux_screen | grep -qF "3) 1994"; do i=$((i + 1)); [ $i -gt 300 ] && fail "3 did not choose"; sleep 0.1; done
tmux_wait_for "VERSION 2.0"

# ENDE / Ja: a cleared screen, exit status 0, the terminal given back
tmux_keys M-e
tmux_wait_for "│ Nein │"
tmux_keys j
tmux_wait_exit >/dev/null
status=$(cat "$WORK/status")
[ "$status" = 0 ] || fail "exit status '$status'"
flags=$(tmux -L "$TMUX_SOCK" display -p '#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{wrap_flag}')
[ "$flags" = "0 0 0 1" ] || fail "terminal not given back (alternate mouse sgr wrap: $flags)"
# tmux forgets a dead pane's cursor mode: the program's last word must show it
last=$(grep -ao $'\e\[?25[hl]' "$WORK/tty.out" | tail -1)
[ "$last" = $'\e[?25h' ] || fail "cursor left hidden"
# tmux moves a dead pane's cursor: the program's last word must clear the
# screen in the terminal's own colours and put the cursor at the top left,
# with no synchronised frame to close
end=$(tail -c 200 "$WORK/tty.out" | LC_ALL=C sed 's/.*\x1b\[?2026l//')
grep -qaF $'\e[0m\e[H\e[2J\e[?1006l' <<<"$end" || fail "screen not left cleared: $(od -c <<<"$end" | head)"
# a cleared screen: no text and no colour of ours in any cell
screen=$(tmux_screen -e | grep -v 'Pane is dead')
if printf '%s\n' "$screen" | grep -q $'[A-Za-z0-9]\|\e\['; then
  printf '%s\n' "$screen" | od -c | head >&2
  fail "end screen not cleared in the terminal's colours"
fi
echo "ok"
