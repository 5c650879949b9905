#!/usr/bin/env bash
# velkors in a window of 100 x 35: a press beyond the 80 x 25 screen is no
# click on the screen's edge. On the month overview such presses neither
# export nor print nor step the month; a click on the screen still does.
source "$VK_SOURCE/tests/lib.sh"
export LC_ALL=C.UTF-8
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
new_workdir
write_state 03-15-1994 36000 0 "10:00:00" 1
printf '%s\r\n' 01.03.1994 02:00:00 ' 1 ' > "$WORK/VKLISTE.DAX"
# no print server: a print would show the printer warning
export CUPS_SERVER=/nonexistent/cups.sock XDG_RUNTIME_DIR=$WORK HOME=$WORK

tmux_start env CUPS_SERVER="$CUPS_SERVER" XDG_RUNTIME_DIR="$WORK" HOME="$WORK" \
  faketime -f '@1994-03-15 10:00:00' "$VK_BIN/main/velkors"
tmux -L "$TMUX_SOCK" resize-window -x 100 -y 35
tmux_wait_for "VERSION 2.0"
[ "$(tmux -L "$TMUX_SOCK" display -p '#{window_width}x#{window_height}')" = 100x35 ] || fail "window not 100 x 35"
tmux_open_current_month "Mar 1994"

click() {  # row column [button]
  tmux_keys -l "$(printf '\033[<%d;%d;%dM' "${3:-0}" "$2" "$1")"
  sleep 0.1
  tmux_keys -l "$(printf '\033[<%d;%d;%dm' "${3:-0}" "$2" "$1")"
  sleep 0.4
}

# below "F", below "D", right of "F", below the screen with the right button
for at in "32 75" "30 58" "25 95" "35 100 2" "1 81"; do
  click $at
  screen=$(tmux_screen)
  grep -qF "Mar 1994" <<<"$screen" || fail "a press at $at stepped the month: $screen"
  grep -qF "ACHTUNG" <<<"$screen" && fail "a press at $at printed: $screen"
  ls "$WORK"/*.lis >/dev/null 2>&1 && fail "a press at $at wrote the export file"
done

# the same row on the screen exports
click 25 75
for _ in $(seq 300); do [ -f "$WORK/03_1994.lis" ] && break; sleep 0.1; done
[ -f "$WORK/03_1994.lis" ] || fail "a click on \"F\" wrote no export file"
echo "ok"
