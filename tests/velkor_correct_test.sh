#!/usr/bin/env bash
# velkor add, set, remove and undo as a table: after each row the exact bytes
# of the day list, the state file and the log VKKORR.DAX; a refused row
# (exit 2, a German line) leaves all three as they were. Then the month
# overview of velkors and velkor report show the corrected days (velkors
# finishing a correction killed halfway). Last, a running session: an add
# over it is refused unless --force, and the session runs on with its
# journal.
source "$VK_SOURCE/tests/lib.sh"
export LC_ALL=C.UTF-8 TZ=Europe/Berlin
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
NOW='2026-12-26 12:00:00'
velkor() { (cd "$WORK" && faketime -f "$NOW" "$VK_BIN/cli/velkor" "$@"); }

new_workdir
write_state 12-26-2026 28800 3600 123:04:05 2
printf '%s\r\n' 23.12.2026 05:00:00 ' 2 ' 24.12.2026 02:00:00 ' 1 ' > "$WORK/VKLISTE.DAX"

# The day list's entries ("DATE TIME SESSIONS", comma-separated) as bytes.
list_bytes() {
  local date time count
  tr ',' '\n' <<<"$1" | while read -r date time count; do printf '%s\r\n%s\r\n %s \r\n' "$date" "$time" "$count"; done
}
state_bytes() { printf '%s\r\n %s \r\n %s \r\n%s\r\n %s \r\n' $1; }

# words | status | day list after | state file after | log line after "N | when | " or the refusal
rows=(
  "add 24.12.2026 08:00:00 12:00:00|0|23.12.2026 05:00:00 2,24.12.2026 06:00:00 2|12-26-2026 28800 3600 127:04:05 2|add 24.12.2026 08:00:00 12:00:00 | 24.12.2026 02:00:00/1 -> 06:00:00/2 | gesamt 123:04:05 -> 127:04:05"
  "add 25.12.2026 22:00:00 26.12.2026 01:30:00|0|23.12.2026 05:00:00 2,24.12.2026 06:00:00 2,25.12.2026 02:00:00 1|12-26-2026 28800 9000 130:34:05 3|add 25.12.2026 22:00:00 26.12.2026 01:30:00 | 25.12.2026 - -> 02:00:00/1 | 26.12.2026 01:00:00/2 -> 02:30:00/3 | gesamt 127:04:05 -> 130:34:05"
  "set 23.12.2026 04:30:00 1|0|23.12.2026 04:30:00 1,24.12.2026 06:00:00 2,25.12.2026 02:00:00 1|12-26-2026 28800 9000 130:04:05 3|set 23.12.2026 04:30:00 1 | 23.12.2026 05:00:00/2 -> 04:30:00/1 | gesamt 130:34:05 -> 130:04:05"
  "remove 25.12.2026|0|23.12.2026 04:30:00 1,24.12.2026 06:00:00 2|12-26-2026 28800 9000 128:04:05 3|remove 25.12.2026 | 25.12.2026 02:00:00/1 -> - | gesamt 130:04:05 -> 128:04:05"
  "set 25.10.2026 25:00:00 1|0|25.10.2026 25:00:00 1,23.12.2026 04:30:00 1,24.12.2026 06:00:00 2|12-26-2026 28800 9000 153:04:05 3|set 25.10.2026 25:00:00 1 | 25.10.2026 - -> 25:00:00/1 | gesamt 128:04:05 -> 153:04:05"
  "undo|0|23.12.2026 04:30:00 1,24.12.2026 06:00:00 2|12-26-2026 28800 9000 128:04:05 3|undo 5 | 25.10.2026 25:00:00/1 -> - | gesamt 153:04:05 -> 128:04:05"
  "undo|0|23.12.2026 04:30:00 1,24.12.2026 06:00:00 2,25.12.2026 02:00:00 1|12-26-2026 28800 9000 130:04:05 3|undo 4 | 25.12.2026 - -> 02:00:00/1 | gesamt 128:04:05 -> 130:04:05"
  "add 26.12.2026 11:00:00 12:30:00|2|||velkor: das Ende 12:30:00 liegt in der Zukunft"
  "set 27.12.2026 01:00:00 1|2|||velkor: Datum 27.12.2026 liegt in der Zukunft"
  "add 24.12.2026 10:00:00 09:00:00|2|||velkor: das Ende liegt nicht nach dem Beginn"
  "add 29.03.2026 02:30:00 03:30:00|2|||velkor: 02:30:00 gibt es am 29.03.2026 nicht (Zeitumstellung)"
  "set 24.12.2026 24:00:01 1|2|||velkor: 24.12.2026 hätte 24:00:01, der Tag hat nur 24:00:00"
  "add 24.12.2026 00:00:00 18:00:01|2|||velkor: 24.12.2026 hätte 24:00:01, der Tag hat nur 24:00:00"
  "remove 22.12.2026|2|||velkor: für 22.12.2026 ist nichts gebucht"
  "set 24.12.2026 1:00 1|2|||velkor: ungültige Zeit „1:00“ (erwartet: HH:MM:SS)"
  "add 24.12.2026 09:00:00 10:00:00|2|||velkor: überschneidet die Sitzung der Korrektur 1 (add 24.12.2026 08:00:00 12:00:00); mit --force trotzdem buchen"
  # the dates of the reports, YYYY-MM-DD, name the same days; messages show them as typed
  "set 2026-12-27 01:00:00 1|2|||velkor: Datum 2026-12-27 liegt in der Zukunft"
  "add 2026-03-29 02:30:00 03:30:00|2|||velkor: 02:30:00 gibt es am 2026-03-29 nicht (Zeitumstellung)"
  "remove 2026-12-22|2|||velkor: für 2026-12-22 ist nichts gebucht"
  "remove 2026-13-01|2|||velkor: ungültiges Datum „2026-13-01“ (erwartet: TT.MM.JJJJ oder JJJJ-MM-TT)"
  "remove 2026-12-25|0|23.12.2026 04:30:00 1,24.12.2026 06:00:00 2|12-26-2026 28800 9000 128:04:05 3|remove 2026-12-25 | 25.12.2026 02:00:00/1 -> - | gesamt 130:04:05 -> 128:04:05"
)
# no correction yet: nothing on standard output, a line on standard error
[ -z "$(velkor log 2>"$WORK/err")" ] && [ "$(cat "$WORK/err")" = "velkor: log: noch keine Korrekturen in VKKORR.DAX" ] ||
  fail "velkor log without a log said: $(cat "$WORK/err")"
n=0 log=""
for row in "${rows[@]}"; do
  IFS='|' read -r words status list state line <<<"${row//' | '/$'\x1f'}"
  line=${line//$'\x1f'/ | }
  cp "$WORK/VKLISTE.DAX" "$WORK/list.before"; cp "$WORK/VKDATEN.DAX" "$WORK/state.before"
  rc=0; velkor $words >"$WORK/out" 2>"$WORK/err" || rc=$?
  [ "$rc" = "$status" ] || fail "$words: exit $rc, not $status: $(cat "$WORK/err")"
  if [ "$status" = 0 ]; then
    n=$((n + 1))
    log+="$n | 26.12.2026 12:00:00 | $line"$'\r\n'
    [ "$(cat "$WORK/out")" = "$n | 26.12.2026 12:00:00 | $line" ] || fail "$words printed: $(cat "$WORK/out")"
    list_bytes "$list" > "$WORK/list.want"; state_bytes "$state" > "$WORK/state.want"
  else
    [ "$(cat "$WORK/err")" = "$line" ] || fail "$words said: $(cat "$WORK/err")"
    cp "$WORK/list.before" "$WORK/list.want"; cp "$WORK/state.before" "$WORK/state.want"
  fi
  printf '%s' "$log" > "$WORK/log.want"
  cmp -s "$WORK/VKLISTE.DAX" "$WORK/list.want" || fail "$words: day list $(cat -A "$WORK/VKLISTE.DAX")"
  cmp -s "$WORK/VKDATEN.DAX" "$WORK/state.want" || fail "$words: state file $(cat -A "$WORK/VKDATEN.DAX")"
  cmp -s "$WORK/VKKORR.DAX" "$WORK/log.want" || fail "$words: log $(cat -A "$WORK/VKKORR.DAX")"
done
[ "$(velkor log)" = "$(printf '%s' "$log" | tr -d '\r')" ] || fail "velkor log: $(velkor log)"
ls -A "$WORK" | grep -vx '.vksperre' | grep -q '^\.\|VKKORR.NEU' && fail "left behind: $(ls -A "$WORK")"

# The corrected days in the month overview and in the report. The last
# correction is killed at its third rename (the day list replaced, the state
# file not yet): velkors finishes it as it starts.
if command -v strace >/dev/null; then
  (cd "$WORK" && ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" strace -f -qq -o /dev/null -e trace=rename \
    -e inject=rename:signal=SIGKILL:when=3 faketime -f "$NOW" "$VK_BIN/cli/velkor" set 25.12.2026 03:00:00 1 \
    >/dev/null 2>&1) && fail "the correction was not killed"
  [ -f "$WORK/VKKORR.NEU" ] || fail "no pending change after the kill"
else
  velkor set 25.12.2026 03:00:00 1 >/dev/null
fi
tmux_start faketime -f "@$NOW" "$VK_BIN/main/velkors"
tmux_wait_for "VERSION 2.0"
tmux_wait_for "Aktuell:"
tmux_open_current_month "Dec 2026"
screen=$(tmux_screen)
grep -qF "24.12.26   06:00:00" <<<"$screen" || fail "month overview: $screen"
grep -qF "25.12.26   03:00:00" <<<"$screen" || fail "month overview: $screen"
tmux -L "$TMUX_SOCK" kill-server
[ -f "$WORK/VKKORR.NEU" ] && fail "velkors left the pending change"
grep -qaF "131:04:05" "$WORK/VKDATEN.DAX" || fail "the total after the finished change: $(cat -A "$WORK/VKDATEN.DAX")"
csv=$(velkor report --month 2026-12 --format csv)
grep -q '^2026-12-24,21600,2,false' <<<"$csv" || fail "report: $csv"
grep -q '^2026-12-25,10800,1,false' <<<"$csv" || fail "report: $csv"

# A running session: begun at 10:00, checkpointed; an add over it is refused,
# with --force booked, and the session runs on as its journal says.
write_state 12-26-2026 0 0 10:00:00 0
rm -f "$WORK/VKLISTE.DAX" "$WORK/VKKORR.DAX"
(cd "$WORK" && faketime -f '2026-12-26 10:00:00' "$VK_BIN/session/vkstartx" </dev/null)
rc=0; velkor add 26.12.2026 09:00:00 10:30:00 2>"$WORK/err" || rc=$?
[ "$rc" = 2 ] && grep -qF "überschneidet die laufende Sitzung seit 26.12.2026 10:00:00" "$WORK/err" ||
  fail "overlap: exit $rc, $(cat "$WORK/err")"
velkor add 26.12.2026 09:00:00 10:30:00 --force >/dev/null || fail "--force refused"
status=$(velkor status --json)
grep -qF '"running": true' <<<"$status" && grep -qF '"session_seconds": 7200' <<<"$status" &&
  grep -qF '"today_seconds": 12600' <<<"$status" || fail "the running session was disturbed: $status"
(cd "$WORK" && faketime -f "$NOW" "$VK_BIN/session/vkstopx" </dev/null)
state_bytes "12-26-2026 36000 12600 13:30:00 2" > "$WORK/state.want"
cmp -s "$WORK/VKDATEN.DAX" "$WORK/state.want" || fail "after the stop: $(cat -A "$WORK/VKDATEN.DAX")"
echo ok
