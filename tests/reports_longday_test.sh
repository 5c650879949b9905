#!/usr/bin/env bash
# A day of 100 hours and more (session ends without a start between them
# each count again; here a record of 101 h closed by vkstartx) is read as
# such by every reader of the day list: velkor's month and year reports,
# the month overview, its export file and the yearly chart.
. "$VK_SOURCE/tests/lib.sh"
export LC_ALL=C.UTF-8
# faketime is preloaded ahead of the sanitizer runtime of the debug build
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
V=$VK_BIN/cli/velkor
new_workdir
printf '%s\r\n' 04.03.1994 01:00:30 ' 1 ' > "$WORK/VKLISTE.DAX"
write_state 03-05-1994 0 363600 200:00:00 5
(cd "$WORK" && faketime -f '@1994-03-06 09:00:00' "$VK_BIN/session/vkstartx" </dev/null >/dev/null) || fail "vkstartx"
[ "$(od -c < "$WORK/VKLISTE.DAX")" = "$(printf '%s\r\n' 04.03.1994 01:00:30 ' 1 ' 05.03.1994 101:00:00 ' 5 ' | od -c)" ] ||
  fail "the day was not closed as 101:00:00: $(od -c "$WORK/VKLISTE.DAX")"
rm "$WORK/VKLAUF.DAX"

at() { faketime -f '@1994-03-06 09:00:00' "$V" --dir "$WORK" "$@"; }
[ "$(at report --month 1994-03 --format csv | grep 1994-03-05 | cut -d, -f1-3)" = "1994-03-05,363600,5" ] ||
  fail "month CSV: $(at report --month 1994-03 --format csv)"
text=$(at report --month 1994-03)
grep -qE '05\.03\.1994 +101:00:00 +5' <<<"$text" && grep -qF '102:00:30' <<<"$text" || fail "month text: $text"
[ "$(at report --year 1994 --format csv | grep '^1994-03' | cut -d, -f1-4)" = "1994-03,367230,7,3" ] ||
  fail "year CSV: $(at report --year 1994 --format csv)"

tmux_start faketime -f '@1994-03-06 09:00:10' "$VK_BIN/main/velkors"
tmux_wait_for "Aktuell:"
tmux_open_current_month "Mar 1994"
screen=$(tmux_screen)
grep -qF "05.03.94   101:00:00" <<<"$screen" || fail "month overview row: $screen"
grep -qF "102:00:30" <<<"$screen" || fail "month overview summary: $screen"

tmux_keys F
for _ in $(seq 50); do [ -f "$WORK/03_1994.lis" ] && grep -q Tage "$WORK/03_1994.lis" && break; sleep 0.1; done
grep -qF $'05.03.1994    101:00:00      5 \r' "$WORK/03_1994.lis" || fail "export entry: $(cat -A "$WORK/03_1994.lis")"
grep -qF $' 2 Tage       102:00:30      6 \r' "$WORK/03_1994.lis" || fail "export summary: $(cat -A "$WORK/03_1994.lis")"

tmux_wait_for "Mar 1994"
tmux_keys Escape
tmux_wait_for "Aktuell:"
tmux_keys M-a
tmux_wait_for "Statistik"
sleep 0.3
tmux_keys Up Enter
tmux_wait_for "STATISTIK"
tmux_wait_for "102:00:30"
row=$(tmux_screen | grep -F "102:00:30")
bars=$(grep -o '▐' <<<"$row" | wc -l)
[ "$bars" = 10 ] || fail "the March bar has $bars cells, not 10: $row"
tmux_keys Space
echo ok
