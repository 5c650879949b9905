#!/usr/bin/env bash
# The README's main job on a fresh directory, in a terminal: the sample
# history is there at once, "Aktuell" shows this month with its days, and the
# session the demo began and ended is booked on top of a consistent history.
. "$VK_SOURCE/tests/lib.sh"
export LC_ALL=C.UTF-8
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
new_workdir
demo=$WORK/demo
tmux_run "VK_BIN='$VK_BIN' VK_DEMO_DIR='$demo' FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '@2026-12-24 12:00:00' bash '$VK_SOURCE/tests/demo'"
tmux_wait_for "VERSION 2.0" 30
tmux_wait_for "Aktuell:"
tmux_keys M-a
tmux_wait_for "Aktuell"
sleep 0.3
tmux_keys Enter
tmux_wait_for "Dec 2026"
screen=$(tmux_screen)
days=$(grep -cE '[0-3][0-9]\.12\.26 +[0-9]{2}:[0-9]{2}:[0-9]{2}' <<<"$screen" || true)
[ "$days" -ge 10 ] || fail "December shows $days days: $screen"
grep -qF "23.12.26" <<<"$screen" || grep -qF "22.12.26" <<<"$screen" || fail "the last days are missing: $screen"

# the chart of the year has a bar for every month
tmux_keys Escape
tmux_wait_for "Aktuell:"
tmux_keys M-a
tmux_wait_for "Statistik"
sleep 0.3
tmux_keys Up Enter
tmux_wait_for "STATISTIK"
bars=$(tmux_screen | grep -cE '^  [A-Z][a-zä]+ +│▐' || true)
[ "$bars" = 12 ] || fail "the chart shows $bars bars: $(tmux_screen)"
tmux_keys Space
tmux_wait_for "Aktuell:"
tmux_keys M-e
tmux_wait_for "Ja"
sleep 0.3
tmux_keys j
[ "$(tmux_wait_status 150)" = 0 ] || { tmux_screen >&2; fail "demo failed"; }
tmux_screen | grep -qF "sample data" || fail "the demo does not say the history is sample data"

# the files afterwards: the list ends yesterday at the latest, about 14 months
# back, and the total is its sum plus the demo's own session (none: the clock stood still)
cd "$demo"
first=$(head -1 VKLISTE.DAX | tr -d '\r'); last=$(tail -3 VKLISTE.DAX | head -1 | tr -d '\r')
[ "$first" \< "25.10.2025" ] && [ "${first#*.}" = "10.2025" ] || fail "first day $first"
[ "$last" = "23.12.2026" ] || [ "$last" = "22.12.2026" ] || fail "last day $last"
sum=$(awk 'NR % 3 == 2 { split($0, t, ":"); s += t[1] * 3600 + t[2] * 60 + t[3] } END { print s }' VKLISTE.DAX)
total=$(sed -n 4p VKDATEN.DAX | tr -d '\r' | awk -F: '{ print $1 * 3600 + $2 * 60 + $3 }')
day=$(sed -n 3p VKDATEN.DAX | tr -d '\r ')
[ "$(sed -n 1p VKDATEN.DAX | tr -d '\r')" = "12-24-2026" ] || fail "state not of today: $(cat -A VKDATEN.DAX)"
[ "$total" = "$((sum + day))" ] || fail "grand total $total is not the list's sum $sum plus today's $day"
echo ok
