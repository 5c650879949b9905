#!/usr/bin/env bash
# velkor status, report and metrics on a small fixture against figures worked
# out by hand (no watcher noted active time here: it is unknown, never 0):
# a session running over midnight (the closed day and the open
# day in the reports), a carry of seconds and minutes, an entry of the same
# month in another year, a fresh set-up with no session. CSV and JSON are
# parsed, not compared as text; nothing in the directory changes.
. "$VK_SOURCE/tests/lib.sh"
# faketime is preloaded before the sanitizer runtime of the debug build
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
V=$VK_BIN/cli/velkor
new_workdir
# begun at 23:00 on the 3rd with 1000 s already counted that day; now 01:00 on the 4th
write_state 03-03-1994 0 1000 10:00:00 0
(cd "$WORK" && faketime '1994-03-03 23:00:00' "$VK_BIN/session/vkstartx" </dev/null) || fail "vkstartx"
printf '%s\r\n' 01.03.1994 02:00:35 ' 1 ' 02.03.1994 01:30:40 ' 3 ' \
  15.03.1993 05:00:00 ' 2 ' 28.02.1994 10:00:00 ' 4 ' > "$WORK/vkliste.dax"
before=$(cd "$WORK" && ls -l --time-style=+%s.%N && md5sum VKDATEN.DAX vkliste.dax)
at() { (cd "$WORK" && faketime '1994-03-04 01:00:00' "$V" "$@"); }
[ "$(at status)" = "Aktuell: 02:00:00  Heute: 01:00:00  aktiv: unbekannt  Sitzungen heute: 1  Gesamtzeit: 12:00:00" ] ||
  fail "status line: $(at status)"
at status --json | check 'json.loads(text)' \
  '{"date": "1994-03-04", "running": True, "session_seconds": 7200, "today_seconds": 3600,
    "sessions_today": 1, "total_seconds": 43200, "active_seconds": None}' "status --json"

# March: two listed days (35 + 40 seconds carry), the 3rd as the stop would
# close it (1000 + 3600 s), the 4th open; 1993 and February left out. The
# listed days came before the session log, so their first and last use is
# not known; the running session's is, on both its days.
month_rows='[["date", "seconds", "sessions", "open", "active_seconds", "first", "last"],
             ["1994-03-01", "7235", "1", "false", "", "", ""], ["1994-03-02", "5440", "3", "false", "", "", ""],
             ["1994-03-03", "4600", "1", "false", "", "23:00:00", "24:00:00"],
             ["1994-03-04", "3600", "1", "true", "", "00:00:00", "01:00:00"]]'
at report --month 1994-03 --format csv | check 'list(csv.reader(io.StringIO(text)))' "$month_rows" "month CSV"
# the averages over the 4 days of March known so far (1.3. was a Tuesday, 4.3. is today)
at report --format=json --month=1994-03 | check 'json.loads(text)' \
  '{"month": "1994-03", "days": [
     {"date": "1994-03-01", "seconds": 7235, "sessions": 1, "open": False, "active_seconds": None, "first": None, "last": None},
     {"date": "1994-03-02", "seconds": 5440, "sessions": 3, "open": False, "active_seconds": None, "first": None, "last": None},
     {"date": "1994-03-03", "seconds": 4600, "sessions": 1, "open": False, "active_seconds": None, "first": "23:00:00", "last": "24:00:00"},
     {"date": "1994-03-04", "seconds": 3600, "sessions": 1, "open": True, "active_seconds": None, "first": "00:00:00", "last": "01:00:00"}],
   "total": {"seconds": 20875, "sessions": 6, "days": 4, "open": True, "active_seconds": None},
   "average": {"per_day_used_seconds": 5219, "per_week_seconds": 36531, "per_weekday_seconds":
     {"Mo": None, "Di": 7235, "Mi": 5440, "Do": 4600, "Fr": 3600, "Sa": None, "So": None}}}' "month JSON"
nones='{"Mo": None, "Di": None, "Mi": None, "Do": None, "Fr": None, "Sa": None, "So": None}'
at report --month 1994-04 --format json | check 'json.loads(text)' \
  '{"month": "1994-04", "days": [], "total": {"seconds": 0, "sessions": 0, "days": 0, "open": False, "active_seconds": None},
    "average": {"per_day_used_seconds": None, "per_week_seconds": None, "per_weekday_seconds": '"$nones"'}}' "empty month"
# decimal hours: a dot in CSV and JSON, the German comma in text
at report --month 1994-03 --format csv --hours decimal | check '[r["hours"] for r in csv.DictReader(io.StringIO(text))]' \
  '["2.01", "1.51", "1.28", "1.00"]' "decimal hours in CSV"
at report --month 1994-03 --format json --hours decimal | check 'json.loads(text)["total"]["hours"]' '5.8' "decimal hours in JSON"
at report --month 1994-03 --hours decimal | grep '^Summe' | check 'text' '"Summe: 4 Tage, 5,80 h, 6 Sitzungen\n"' \
  "decimal hours in text"

year_rows='[["month", "seconds", "sessions", "days", "open", "active_seconds"]] + [["1994-%02d" % m, "0", "0", "0", "false", ""] for m in range(1, 13)]'
year_rows="$year_rows"'; want[2] = ["1994-02", "36000", "4", "1", "false", ""]; want[3] = ["1994-03", "20875", "6", "4", "true", ""]'
at report --year 1994 --format csv | /usr/bin/python3 -c "
import csv, sys
got = list(csv.reader(sys.stdin))
want = $year_rows
sys.exit(0 if got == want else 'got  %r\nwant %r' % (got, want))" || fail "year CSV"
at report --year 1994 --format json | check '[(m["month"], m["seconds"], m["open"]) for m in json.loads(text)["months"] if m["days"]] + [json.loads(text)["total"]]' \
  '[("1994-02", 36000, False), ("1994-03", 20875, True), {"seconds": 56875, "sessions": 10, "days": 5, "open": True, "active_seconds": None}]' "year JSON"
at report --year 1993 --format json | check 'json.loads(text)["total"]' \
  '{"seconds": 18000, "sessions": 2, "days": 1, "open": False, "active_seconds": None}' "another year"
# its averages begin on 15.03.1993, the first day known, though the list holds later days before it
at report --year 1993 --format json | check '[json.loads(text)["average"][k] for k in ("per_day_used_seconds", "per_week_seconds")]' \
  '[18000, 432]' "the averages from the first day known"
at report --month 1994-03 | tail -3 | check 'text' '("Summe: 4 Tage, 5:47:55, 6 Sitzungen\n"
  "Durchschnitt: 1:26:59 je Tag mit Nutzung (4 Tage), 10:08:51 je Woche\n"
  "Je Wochentag: Mo -, Di 2:00:35, Mi 1:30:40, Do 1:16:40, Fr 1:00:00, Sa -, So -\n")' "month text sum and averages"

# metrics: the exposition format, with the same figures as status
at metrics | check 'sorted(l for l in text.splitlines() if not l.startswith("#"))' \
  '["velkor_build_info{version=\"2.0.0\"} 1", "velkor_session_running 1", "velkor_session_seconds 7200",
    "velkor_session_start_time_seconds 762735600", "velkor_today_date_seconds 762739200", "velkor_today_seconds 3600",
    "velkor_today_sessions 1", "velkor_total_seconds 43200"]' "metrics values"
at metrics | promtool check metrics || fail "promtool check metrics"
out=$(mktemp -d)
at metrics --output "$out/velkor.prom" || fail "metrics --output"
[ "$(stat -c %a "$out/velkor.prom")" = "$(printf '%o' $((0666 & ~0$(umask))))" ] || fail "new metrics file mode"
chmod 640 "$out/velkor.prom"
at metrics --output "$out/velkor.prom" || fail "metrics --output over the old file"
[ "$(stat -c %a "$out/velkor.prom")" = 640 ] || fail "the metrics file lost its mode"
[ "$(ls -A "$out")" = velkor.prom ] || fail "a temporary file was left: $(ls -A "$out")"
chmod 500 "$out"
if [ "$(id -u)" != 0 ]; then
  set +e; msg=$(at metrics --output "$out/velkor.prom" 2>&1); rc=$?; set -e
  [ "$rc" = 1 ] && [ "$(wc -l <<<"$msg")" = 1 ] || fail "unwritable metrics directory: exit $rc, $msg"
fi
chmod 700 "$out"; rm -rf "$out"

[ "$before" = "$(cd "$WORK" && ls -l --time-style=+%s.%N && md5sum VKDATEN.DAX vkliste.dax)" ] ||
  fail "velkor changed the working directory"

# a damaged day list stops the report (exit 1, one line), not the status
printf '01.03.1994\r\n02:00:00\r\n' > "$WORK/vkliste.dax"
set +e; msg=$(at report --month 1994-03 2>&1); rc=$?; set -e
[ "$rc" = 1 ] && [ "$msg" = "velkor: Eingabe nach Dateiende: vkliste.dax (Fehler 62)" ] || fail "cut day list: exit $rc, $msg"
at status > /dev/null || fail "status needs no day list"

# a fresh set-up: a record of today without a session; nothing runs
rm "$WORK/vkliste.dax"
write_state 03-04-1994 0 0 '' 0
at status --json | check 'json.loads(text)' \
  '{"date": "1994-03-04", "running": False, "session_seconds": 0, "today_seconds": 0,
    "sessions_today": 0, "total_seconds": 0, "active_seconds": None}' "fresh set-up"
at report --month 1994-03 --format csv | check 'text' '"date,seconds,sessions,open,active_seconds,first,last\n"' "fresh set-up report"

# after a session end nothing runs: its hour is not counted a second time
(cd "$WORK" && faketime '1994-03-04 00:10:00' "$VK_BIN/session/vkstartx" </dev/null) || fail "vkstartx"
(cd "$WORK" && faketime '1994-03-04 00:40:00' "$VK_BIN/session/vkstopx" </dev/null) || fail "vkstopx"
at status --json | check 'json.loads(text)' \
  '{"date": "1994-03-04", "running": False, "session_seconds": 0, "today_seconds": 1800,
    "sessions_today": 1, "total_seconds": 1800, "active_seconds": None}' "after a session end"
at metrics | grep -qx 'velkor_session_running 0' || fail "metrics after a session end"
at metrics | grep -qx 'velkor_session_start_time_seconds 0' || fail "a session start after the session's end"
