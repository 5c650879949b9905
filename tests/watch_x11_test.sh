#!/usr/bin/env bash
# The X server's idle time through the screen-saver extension, on a private
# Xvfb server: it grows while nothing happens, pointer input sent with
# xdotool resets it, and the reading is noted as active time. No logind
# answers here. Skips only when no X server can be started.
. "$VK_SOURCE/tests/lib.sh"
new_workdir
. "$VK_SOURCE/tests/watch_lib.sh"
for tool in Xvfb xdotool; do command -v "$tool" > /dev/null || fail "$tool is not installed"; done
xvfb_start "$WORK"
export DISPLAY=$XVFB_DISPLAY

write_state "$(date +%m-%d-%Y)" 0 0 1:00:00 0
(cd "$WORK" && "$S/vkstartx" < /dev/null) || fail "vkstartx"
watch_once() {
  (cd "$WORK" && "$VELKOR" watch --once < /dev/null > "$WORK/out" 2> "$WORK/err") || fail "watch --once: $(cat "$WORK/err")"
  idle=$(sed -n 's/^Quelle: X11; nicht gesperrt; letzte Eingabe vor \([0-9]*\) s; aktiv$/\1/p' "$WORK/out")
  [ -n "$idle" ] || fail "not the X server's reading: $(cat "$WORK/out")"
}
xdotool mousemove 10 10
sleep 3
watch_once
[ "$idle" -ge 2 ] || fail "idle for 3 s, the server says $idle s"
# (no longer ago than the move and the reading took, however busy the machine)
moved=$(date +%s)
xdotool mousemove 200 200
watch_once
[ "$idle" -le $(($(date +%s) - moved)) ] || fail "input just now, the server says $idle s ago"
# the reading was noted: the session's active time is known
(cd "$WORK" && "$VELKOR" status) > "$WORK/status" || fail "status"
grep -q "aktiv: 00:00:0" "$WORK/status" || fail "status: $(cat "$WORK/status")"
echo ok
