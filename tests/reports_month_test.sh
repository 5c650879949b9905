#!/usr/bin/env bash
# End to end in tmux: "Aktuell" shows the start-up month, the right arrow
# steps to the next one, "F" writes its export file, and Esc gives back the
# main screen with its status line running again.
source "$VK_SOURCE/tests/lib.sh"
export LC_ALL=C.UTF-8
# faketime is preloaded ahead of the sanitizer runtime of the debug build
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
new_workdir
write_state 03-15-1994 36000 0 "10:00:00" 1
printf '%s\r\n' 01.03.1994 02:00:00 ' 1 ' 02.04.1994 01:15:30 ' 2 ' 03.04.1994 00:50:40 ' 3 ' \
  01.04.1993 09:00:00 ' 9 ' > "$WORK/VKLISTE.DAX"

tmux_start faketime -f '@1994-03-15 10:00:00' "$VK_BIN/main/velkors"
tmux_wait_for "VERSION 2.0"
tmux_wait_for "Aktuell:"
tmux_open_current_month "Mar 1994"
tmux_screen | grep -qF "01.03.94" || fail "March entry not shown"

tmux_keys Right
tmux_wait_for "Apr 1994"
screen=$(tmux_screen)
grep -qF "02.04.94   01:15:30" <<<"$screen" || fail "April entries not shown: $screen"
grep -qF "2:06:10" <<<"$screen" || fail "April summary wrong: $screen"
grep -qF "01.04.93" <<<"$screen" && fail "an entry of another year is shown"

tmux_keys F
for _ in $(seq 50); do [ -f "$WORK/04_1994.lis" ] && grep -q Tage "$WORK/04_1994.lis" && break; sleep 0.1; done
line=$(printf '\xc4%.0s' $(seq 80))
short=$(printf '\xc4%.0s' $(seq 32))
{
  printf '  Datum         Zeit        Sitz          Apr  1994               VELKOR V2.0\r\n'
  printf '%s\r\r\n' "$line"
  printf '02.04.1994    01:15:30       2 \r\n'
  printf '03.04.1994    00:50:40       3 \r\n'
  printf '%s\r\n' "$short"
  printf ' 2 Tage       2:06:10        5 \r\n'
} > "$WORK/expected.lis"
cmp "$WORK/expected.lis" "$WORK/04_1994.lis" || fail "export file differs: $(od -c "$WORK/04_1994.lis" | head -20)"
tmux_wait_for "Apr 1994"

tmux_keys Escape
tmux_wait_for "VERSION 2.0"
first=$(tmux_screen | sed -n 25p)
sleep 2.2
second=$(tmux_screen | sed -n 25p)
grep -qF "Aktuell:" <<<"$second" || fail "no status line: $second"
[ "$first" != "$second" ] || fail "status line stands still: $second"
tmux_dead && fail "velkors ended"
echo "ok"
