#!/usr/bin/env bash
# The README's main job on a fresh directory, in a terminal: the sample
# history is there at once, "Aktuell" shows this month with its days, and the
# session the demo began and ended is booked on top of a consistent history.
. "$VK_SOURCE/tests/lib.sh"
export LC_ALL=C.UTF-8
new_workdir
demo=$WORK/demo
# the real clock: the demo's programs are many, and libfaketime's shared
# state does not survive bash's subshells; the checks follow from the list
tmux_run "VK_BIN='$VK_BIN' VK_DEMO_DIR='$demo' bash '$VK_SOURCE/tests/demo'"
tmux_wait_for "VERSION 2.0" 30
tmux_wait_for "Aktuell:"
# the demo's session has begun: the list now ends with the last day of use
last=$(tail -3 "$demo/VKLISTE.DAX" | head -1 | tr -d '\r')
month=${last:3:2} year=${last:6:4}
abbrevs=(Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
label="${abbrevs[10#$month - 1]} $year"
days=$(grep -c "^[0-3][0-9]\.$month\.$year" "$demo/VKLISTE.DAX")
tmux_open_current_month "Gesamtüberblick"
# "Aktuell" is this month; on its first day of use the last days are in the one before
[ "$month$year" = "$(date +%m%Y)" ] || tmux_keys Left
tmux_wait_for "Gesamtüberblick: $label"
screen=$(tmux_screen)
shown=$(grep -oE "[0-3][0-9]\.$month\.${year:2} +[0-9]{2}:[0-9]{2}:[0-9]{2}" <<<"$screen" | wc -l)
[ "$days" -ge 1 ] && [ "$shown" = "$days" ] || fail "$label shows $shown of its $days days: $screen"
grep -qE "█ +$days Tage" <<<"$screen" || fail "$label does not sum up $days days: $screen"

# the chart of this year has a bar for every month with days in the list
tmux_keys Escape
tmux_wait_for "Aktuell:"
tmux_keys M-a
tmux_wait_for "Statistik"
sleep 0.3
tmux_keys Up Enter
tmux_wait_for "STATISTIK"
want=$(grep -oE "^[0-3][0-9]\.[01][0-9]\.$(date +%Y)" "$demo/VKLISTE.DAX" | cut -c4-5 | sort -u | wc -l)
# the bars are drawn one after another
for _ in $(seq 50); do
  bars=$(tmux_screen | grep -cE '^  [A-Z][a-zä]+ +│▐' || true)
  [ "$bars" -ge "$want" ] && break
  sleep 0.1
done
[ "$bars" -ge "$want" ] || fail "the chart shows $bars bars, not $want: $(tmux_screen)"
tmux_keys Space
tmux_wait_for "Aktuell:"
tmux_keys M-e
tmux_wait_for "│ Nein │"
tmux_keys j
[ "$(tmux_wait_status 150)" = 0 ] || { tmux_screen >&2; fail "the demo failed"; }
tmux_screen | grep -qF "sample data" || fail "the demo does not say the history is sample data"

# the files afterwards: about 14 months up to yesterday at the latest, and
# the total is the list's sum plus today's time (the demo's own session)
cd "$demo"
key() { echo "${1:6:4}${1:3:2}${1:0:2}"; }
first=$(head -1 VKLISTE.DAX | tr -d '\r'); last=$(tail -3 VKLISTE.DAX | head -1 | tr -d '\r')
[ "$(key "$last")" -lt "$(date +%Y%m%d)" ] || fail "the list reaches today: $last"
[ "$(key "$first")" -ge "$(date -d '-14 months -4 days' +%Y%m%d)" ] &&
  [ "$(key "$first")" -lt "$(date -d '-13 months' +%Y%m%d)" ] || fail "the list begins on $first"
sum=$(awk 'NR % 3 == 2 { split($0, t, ":"); s += t[1] * 3600 + t[2] * 60 + t[3] } END { print s }' VKLISTE.DAX)
total=$(sed -n 4p VKDATEN.DAX | tr -d '\r' | awk -F: '{ print $1 * 3600 + $2 * 60 + $3 }')
day=$(sed -n 3p VKDATEN.DAX | tr -d '\r ')
[ "$(sed -n 1p VKDATEN.DAX | tr -d '\r')" = "$(date +%m-%d-%Y)" ] || fail "state not of today: $(cat -A VKDATEN.DAX)"
[ "$total" = "$((sum + day))" ] || fail "grand total $total is not the list's sum $sum plus today's $day"
echo ok
