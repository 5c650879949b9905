#!/usr/bin/env bash
# velkors in a real kitty (Debian's 0.26.5) on a private X server, keys sent
# with xdotool, the screen read back through kitty's remote control: a lone
# Alt selects the bar, also the first Alt after the window lost focus with
# Alt held; Caps Lock switched on and off shows and hides " CAP " in the
# countdown's entry field at once; a button released outside the window
# (kitty reports no such release) counts as released there: a menu dragged
# out from an item closes without running it once the pointer is back or the
# focus went away, and in the month overview the keys work again then, or
# at once while the pointer stays outside; "ENDE" / "Ja" leaves a cleared
# screen and kitty's keyboard protocol off. Skips (77) only when no X server
# can be started.
. "$VK_SOURCE/tests/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
for tool in Xvfb kitty xdotool; do command -v "$tool" >/dev/null || fail "$tool is not installed"; done
new_workdir
write_state 03-03-1994 29730 3720 123:04:05 2
printf '%s\r\n' 01.03.1994 01:30:35 ' 2 ' > "$WORK/VKLISTE.DAX"

xvfb_start "$WORK" 1280x1024x24
export DISPLAY=$XVFB_DISPLAY

SOCK=$WORK/kitty.sock
# after velkors: ask the terminal for its keyboard protocol flags
query="import os, sys, tty
fd = sys.stdin.fileno(); tty.setraw(fd)
os.write(1, b'\x1b[?u\x1b[c'); reply = b''
while not reply.endswith(b'c'): reply += os.read(fd, 1)
open('flags', 'wb').write(reply)"
# kitty keeps its caches in the test's directory, not in the user's profile
HOME=$WORK XDG_CACHE_HOME=$WORK/cache XDG_CONFIG_HOME=$WORK/config \
kitty --config NONE -o allow_remote_control=yes --listen-on "unix:$SOCK" \
  -o remember_window_size=no -o initial_window_width=90c -o initial_window_height=30c \
  sh -c "cd '$WORK'; '$VK_BIN/main/velkors'; echo \$? > status; /usr/bin/python3 -c \"$query\"; exec sleep 600" \
  >"$WORK/kitty.log" 2>&1 &
KITTY=$!
at_exit "kill $KITTY 2>/dev/null; wait $KITTY 2>/dev/null"

screen() { kitty @ --to "unix:$SOCK" get-text --match id:1 2>/dev/null; }  # velkors' window
wait_for() {  # text [seconds]
  local i=0 limit=$(( ${2:-30} * 10 ))
  while ! screen | grep -qF -- "$1"; do
    i=$((i + 1)); [ "$i" -gt "$limit" ] && { screen >&2; cat "$WORK/kitty.log" >&2; fail "kitty never showed: $1"; }
    sleep 0.1
  done
}
wait_gone() {
  local i=0
  while screen | grep -qF -- "$1"; do
    i=$((i + 1)); [ "$i" -gt 300 ] && { screen >&2; fail "still shown: $1"; }
    sleep 0.1
  done
}
export LC_ALL=C.UTF-8
# The bar selected by keyboard: AUSGABE light grey on black, its hot
# letter bright white
bar_selected() {
  local i=0
  until kitty @ --to "unix:$SOCK" get-text --ansi --match id:1 2>/dev/null | sed -n 2p |
    grep -qF $'\e[37;40m \e[97mA'; do
    i=$((i + 1)); [ "$i" -gt 300 ] && { screen >&2; fail "$1: the bar is not selected"; }
    sleep 0.1
  done
}
cells() { local line; line=$(screen | sed -n "${1}p"); printf '%s' "${line:$(($2 - 1)):$3}"; }  # row column count
windows() { xdotool search --pid "$KITTY"; }
focus() { xdotool windowfocus --sync "$1"; sleep 0.3; }
keys() { xdotool "$@"; sleep 0.3; }

wait_for "Aktuell:" 60
MAIN=$(windows | head -1)
focus "$MAIN"

# a lone Alt selects the bar: Enter then opens AUSGABE
keys key alt
bar_selected "lone Alt"
keys key Return
wait_for "│ Aktuell   │"
keys key Escape
wait_gone "│ Aktuell   │"

# Alt held as the window loses focus, released elsewhere; back in focus the
# next lone Alt counts
kitty @ --to "unix:$SOCK" launch --type=os-window --keep-focus sh -c 'exec sleep 600' >/dev/null
for _ in $(seq 300); do OTHER=$(windows | grep -vx "$MAIN" | head -1); [ -n "$OTHER" ] && break; sleep 0.1; done
[ -n "$OTHER" ] || fail "no second kitty window"
focus "$MAIN"
keys keydown alt
focus "$OTHER"
keys keyup alt
focus "$MAIN"
keys key alt
bar_selected "lone Alt after the focus came back"
keys key Return
wait_for "│ Aktuell   │"
keys key Escape
wait_gone "│ Aktuell   │"

# Caps Lock in the countdown's entry field: " CAP " at once, gone at once
keys key alt+s
wait_for "Zeitzähler"
keys key z
wait_for "ZEITANGABE"
keys key Caps_Lock
for _ in $(seq 300); do [ "$(cells 25 69 5)" = " CAP " ] && break; sleep 0.1; done
[ "$(cells 25 69 5)" = " CAP " ] || fail "Caps Lock on: row 25 is '$(cells 25 1 80)'"
keys key Caps_Lock
for _ in $(seq 300); do [ "$(cells 25 69 5)" = "     " ] && break; sleep 0.1; done
[ "$(cells 25 69 5)" = "     " ] || fail "Caps Lock off: row 25 is '$(cells 25 1 80)'"
keys key Escape
wait_for "Aktuell:"

# The left button pressed on SONSTIGES, dragged onto "Kalender", off the
# window and released there; then the pointer back over the window, or the
# focus elsewhere and back: the menu closes, the calendar does not open.
# (A cell is 9 x 20 pixels: row 2 column 30 at 265,30; row 5 at 265,90.)
for back in "mousemove --window $MAIN 400 300" "focus"; do
  xdotool mousemove --window "$MAIN" 265 30 sleep 0.2 mousedown 1 sleep 0.2 mousemove --window "$MAIN" 265 60 \
    sleep 0.2 mousemove --window "$MAIN" 265 90
  wait_for "│ Kalender"
  keys mousemove 1270 1010 sleep 0.2 mouseup 1
  if [ "$back" = focus ]; then
    focus "$OTHER"
    focus "$MAIN"
  else
    keys $back
  fi
  wait_gone "│ Kalender"
  sleep 1
  screen | grep -qF "BETRIEBSZEITMESSUNG" || { screen >&2; fail "a release outside ($back) ran the item"; }
done

# The left button pressed in the month overview (a month back), dragged off
# the window and released there; then the pointer back over the window
# without a button, or the focus elsewhere and back, or while the pointer
# stays outside: the button is up, and Esc leaves.
open_overview() {
  keys key alt+a
  wait_for "│ Aktuell   │"
  keys key Return
  wait_for "Gesamtüberblick"
}
drag_out() {
  xdotool mousemove --window "$MAIN" 185 190 sleep 0.2 mousedown 1 sleep 0.2 \
    mousemove 1270 1010 sleep 0.2 mouseup 1
  sleep 0.5
}
for back in "mousemove --window $MAIN 400 300" "focus" "outside"; do
  open_overview
  drag_out
  if [ "$back" = focus ]; then
    focus "$OTHER"
    focus "$MAIN"
  elif [ "$back" != outside ]; then
    keys $back
  fi
  keys key Escape
  wait_gone "Gesamtüberblick"
  wait_for "Aktuell:"
done
keys mousemove --window "$MAIN" 400 300

# ENDE / Ja: the end, and kitty's keyboard protocol off again (flags 0)
keys key alt+e
wait_for "│ Nein │"
keys key j
for _ in $(seq 300); do [ -s "$WORK/flags" ] && break; sleep 0.1; done
[ "$(cat "$WORK/status" 2>/dev/null)" = 0 ] || fail "velkors ended with '$(cat "$WORK/status" 2>/dev/null)'"
[ -s "$WORK/flags" ] || fail "the terminal did not answer the query after the end"
[ -z "$(screen | tr -d ' \n')" ] || { screen >&2; fail "the screen was not left cleared"; }
flags=$(tr -d '\033' <"$WORK/flags")
case $flags in
  "[?0u["*) ;;
  *) fail "keyboard protocol left on after the end: '$flags'" ;;
esac
echo "ok"
