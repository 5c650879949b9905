#!/usr/bin/env bash
# The large clock and the countdown in a real terminal, under a faked clock:
# the clock shows the time in glyphs, a five-second countdown runs out and
# the main screen comes back, and the glyph file stays enciphered.
. "$VK_SOURCE/tests/lib.sh"

VELKORS="$VK_BIN/main/velkors"
if [ ! -x "$VELKORS" ]; then
  echo "SKIP: no velkors built yet"
  exit 0
fi
command -v faketime >/dev/null || fail "faketime is needed"
# faketime preloads its library ahead of the sanitizer runtime of a debug build
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

new_workdir
ls "$WORK" | grep -qix vkprint.dax || printf 'N\r\n' > "$WORK/vkprint.dax"
write_state 12-22-2026 36000 0 "1:00:00" 1
# the exit status is kept in a file: tmux does not always tell it
tmux_start sh -c 'faketime -f "@2026-12-22 12:34:50" "$0"; echo "$?" > exit.status' "$VELKORS"
tmux_wait_for "SONSTIGES" 15

# the glyph rows of the screen line (1-based) at columns from..to
cells() { tmux_screen | sed -n "${1}p" | /usr/bin/python3 -c "import sys; l=sys.stdin.read().rstrip('\n'); print(l[$2-1:$3])"; }

tmux_keys M-s
tmux_wait_for "Zeitzähler"
tmux_keys u
tmux_wait_for "Uhrzeit     │"
tmux_wait_for "ZURÜCK MIT DER [ESC] ODER MAUSTASTE"
# hour tens "1" at row 10, column 5; its first two rows
[ "$(cells 10 5 11)" = "   ██  " ] || { tmux_screen >&2; fail "no glyph 1 at row 10, column 5"; }
[ "$(cells 11 5 11)" = " ████  " ] || { tmux_screen >&2; fail "glyph 1 incomplete"; }
tmux_screen | sed -n 1p | grep -q "12:3[45]:" || fail "no time of day on row 1"
tmux_keys Escape
tmux_wait_for "Aktuell:"
cmp -s "$WORK/VKZEICH.SCR" "$VK_DATA/VKZEICH.SCR" || fail "glyph file not enciphered after the clock"

tmux_keys M-s
tmux_wait_for "Zeitzähler"
tmux_keys z
tmux_wait_for "ZEITANGABE:"
tmux_keys 0 0 0 0 0 5
tmux_wait_for "ABBRUCH MIT DER [ESC] ODER MAUSTASTE"
# the alarm ends the count and the saved main screen comes back
tmux_wait_for "Aktuell:" 15
tmux_screen | grep -qF "ZEITANGABE" && fail "countdown screen still shown"
cmp -s "$WORK/VKZEICH.SCR" "$VK_DATA/VKZEICH.SCR" || fail "glyph file not enciphered after the countdown"

tmux_keys M-e
tmux_wait_for "Ja"
tmux_keys j
tmux_wait_exit >/dev/null
status=$(cat "$WORK/exit.status" 2>/dev/null || true)
[ "$status" = 0 ] || { tmux_screen >&2; fail "velkors ended with '$status'"; }
echo "PASS"
