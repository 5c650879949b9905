#!/usr/bin/env bash
# velkor report over a stretch of days (--from/--to) and an ISO week (--week)
# on a day list around two New Years, against figures worked out by hand:
# 2020-W53 reaches into 2021, 2026-W53 into 2027 and 2027-W01 holds today,
# with the running session as the open day. The text forms set their
# headings over their figures and mark the open day "(läuft)" while a
# session runs and "(offen)" after it ended. Bad stretches are refused.
. "$VK_SOURCE/tests/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
V=$VK_BIN/cli/velkor
new_workdir
# begun at 08:00 on Tuesday 05.01.2027 with nothing before it; now 09:00
write_state 01-05-2027 0 0 100:00:00 0
(cd "$WORK" && faketime '2027-01-05 08:00:00' "$VK_BIN/session/vkstartx" </dev/null) || fail "vkstartx"
printf '%s\r\n' \
  28.12.2020 01:00:00 ' 1 ' 03.01.2021 02:00:00 ' 1 ' 04.01.2021 09:00:00 ' 1 ' \
  30.11.2026 01:00:00 ' 1 ' 01.12.2026 02:00:00 ' 2 ' 27.12.2026 03:00:00 ' 1 ' \
  28.12.2026 01:30:30 ' 1 ' 31.12.2026 00:29:30 ' 2 ' 01.01.2027 04:00:00 ' 1 ' \
  03.01.2027 00:00:45 ' 1 ' 04.01.2027 05:00:00 ' 1 ' > "$WORK/VKLISTE.DAX"
at() { (cd "$WORK" && faketime "${WHEN:-2027-01-05 09:00:00}" "$V" "$@"); }
days() { check '[(d["date"], d["seconds"], d["sessions"], d["open"]) for d in json.loads(text)["days"]] + [json.loads(text)["total"]]' "$1" "$2"; }

# the weeks at the year ends: Monday to Sunday, whichever year the days are in
at report --week 2026-W53 --format json | check '{k: v for k, v in json.loads(text).items() if k != "days"}' \
  '{"week": "2026-W53", "from": "2026-12-28", "to": "2027-01-03",
    "total": {"seconds": 21645, "sessions": 5, "days": 4, "open": False, "active_seconds": None},
    "average": {"per_day_used_seconds": 5411, "per_week_seconds": 21645, "per_weekday_seconds":
      {"Mo": 5430, "Di": 0, "Mi": 0, "Do": 1770, "Fr": 14400, "Sa": 0, "So": 45}}}' "2026-W53 head, total and averages"
at report --week=2026-W53 --format=json | days \
  '[("2026-12-28", 5430, 1, False), ("2026-12-31", 1770, 2, False), ("2027-01-01", 14400, 1, False),
    ("2027-01-03", 45, 1, False), {"seconds": 21645, "sessions": 5, "days": 4, "open": False, "active_seconds": None}]' "2026-W53 days"
at report --week 2020-W53 --format json | days \
  '[("2020-12-28", 3600, 1, False), ("2021-01-03", 7200, 1, False), {"seconds": 10800, "sessions": 2, "days": 2, "open": False, "active_seconds": None}]' \
  "2020-W53"
# 2027-W01 holds today: the running session's hour as the open day; --week alone is this week
w01='[["date", "seconds", "sessions", "open", "active_seconds", "first", "last"], ["2027-01-04", "18000", "1", "false", "", "", ""],
      ["2027-01-05", "3600", "1", "true", "", "08:00:00", "09:00:00"]]'
at report --week 2027-W01 --format csv | check 'list(csv.reader(io.StringIO(text)))' "$w01" "2027-W01 CSV"
at report --week --format csv | check 'list(csv.reader(io.StringIO(text)))' "$w01" "the current week"
at report --format csv --week | check 'list(csv.reader(io.StringIO(text)))' "$w01" "--week last"
WHEN='2027-01-10 23:59:59' at report --week --format json | check 'json.loads(text)["week"]' '"2027-W01"' "Sunday's week"
WHEN='2027-01-11 00:00:00' at report --week --format json | check 'json.loads(text)["week"]' '"2027-W02"' "Monday's week"

# --from/--to: across a month's end, and into today
at report --from 30.11.2026 --to 01.12.2026 --format json | days \
  '[("2026-11-30", 3600, 1, False), ("2026-12-01", 7200, 2, False), {"seconds": 10800, "sessions": 3, "days": 2, "open": False, "active_seconds": None}]' \
  "across November's end"
at report --from 01.01.2027 --to 01.01.2027 --format json | days \
  '[("2027-01-01", 14400, 1, False), {"seconds": 14400, "sessions": 1, "days": 1, "open": False, "active_seconds": None}]' "one day"
at report --from 02.12.2026 --to 26.12.2026 --format json | days \
  '[{"seconds": 0, "sessions": 0, "days": 0, "open": False, "active_seconds": None}]' "days without entries"
at report --from 28.12.2020 --to 31.12.2099 --format json | check 'json.loads(text)["total"]' \
  '{"seconds": 108045, "sessions": 14, "days": 12, "open": True, "active_seconds": None}' "every day"
# the dates as the reports write them (YYYY-MM-DD) or as German ones, mixed: the same days
at report --from 2026-11-30 --to 01.12.2026 --format json | days \
  '[("2026-11-30", 3600, 1, False), ("2026-12-01", 7200, 2, False), {"seconds": 10800, "sessions": 3, "days": 2, "open": False, "active_seconds": None}]' \
  "an ISO date and a German one"
at report --month 12.2026 --format csv | cmp -s - <(at report --month 2026-12 --format csv) || fail "--month 12.2026"
# a refusal shows the dates as they were typed
msg=$(at report --from 2027-01-02 --to 2027-01-01 2>&1 >/dev/null) && fail "an end before the start was taken"
[ "$msg" = "velkor: --to 2027-01-01 liegt vor --from 2027-01-02 (mehr mit velkor --help)" ] || fail "end before start said: $msg"

# the text form: each heading ends where its figures end; today runs, its
# first and last use known (the listed days came before the session log);
# the averages over the six days known (2 January unused, no Wednesday)
printf '%s\n' '31.12.2026 bis 05.01.2027' \
  'Datum             Zeit  Sitzungen    Beginn      Ende' \
  '31.12.2026     0:29:30          2' \
  '01.01.2027     4:00:00          1' \
  '03.01.2027     0:00:45          1' \
  '04.01.2027     5:00:00          1' \
  '05.01.2027     1:00:00          1  08:00:00  09:00:00  (läuft)' \
  'Summe: 5 Tage, 10:30:15, 6 Sitzungen' \
  'Durchschnitt: 2:06:03 je Tag mit Nutzung (5 Tage), 12:15:18 je Woche' \
  'Je Wochentag: Mo 5:00:00, Di 1:00:00, Mi -, Do 0:29:30, Fr 4:00:00, Sa 0:00:00, So 0:00:45' > "$WORK/want"
at report --from 31.12.2026 --to 05.01.2027 | diff "$WORK/want" - || fail "text of a stretch"
at report --week 2026-W53 | head -1 | check 'text' '"Woche 2026-W53: 28.12.2026 bis 03.01.2027\n"' "text head of a week"
# headings over their figures in the month and year forms as well
aligned() {
  /usr/bin/python3 -c '
import sys
lines = sys.stdin.read().splitlines()
head = lines[1]
rows = lines[2:[i for i, l in enumerate(lines) if l.startswith("Summe")][0]]
ends = lambda l: [i + 1 for i in range(len(l)) if l[i] != " " and (i + 1 == len(l) or l[i + 1] == " ")]
want = ends(head)[1:]
for r in rows:
    # a column left blank (no first use known) has no figure to end
    got = ends(r.split("  (")[0])[1:]
    if not got or not set(got) <= set(want) or got[0] != want[0]:
        sys.exit("heading ends at %r, figures at %r in %r" % (want, got, r))' || fail "$1"
}
at report --month 2027-01 | aligned "month text"
at report --year 2026 | aligned "year text"

# after the session's end today is still open, but nothing runs
(cd "$WORK" && faketime '2027-01-05 10:00:00' "$VK_BIN/session/vkstopx" </dev/null) || fail "vkstopx"
WHEN='2027-01-05 11:00:00' at report --week | grep -x '05.01.2027     2:00:00          1  08:00:00  10:00:00  (offen)' > /dev/null ||
  fail "open day without a session: $(WHEN='2027-01-05 11:00:00' at report --week)"
WHEN='2027-01-05 11:00:00' at report --year 2027 | grep -q '^Januar .*  (offen)$' || fail "open month without a session"

# refused with exit 2 and one line, nothing read
refused() {  # why, arguments...
  local why=$1 msg rc=0
  shift
  msg=$(cd / && "$V" --dir /nonexistent report "$@" 2>&1 >/dev/null) || rc=$?
  [ "$rc" = 2 ] && [ "$(wc -l <<<"$msg")" = 1 ] || fail "$why: exit $rc, $msg"
  case $msg in velkor:*) ;; *) fail "$why: $msg" ;; esac
}
refused "no week 53 in 2021" --week 2021-W53
refused "no week 53 in 2027" --week 2027-W53
refused "week 0" --week 2026-W00
refused "a week without its year" --week W53
refused "no such date" --from 31.02.2026 --to 01.03.2026
refused "end before start" --from 02.01.2027 --to 01.01.2027
refused "a date of neither form" --from 2027.01.01 --to 02.01.2027
refused "no such month" --month 13.2026
refused "a month of neither form" --month 2026/12
refused "--from alone" --from 01.01.2027
refused "--to alone" --to 01.01.2027
refused "two periods" --week 2026-W53 --month 2026-12
refused "week and stretch" --week --from 01.01.2027 --to 02.01.2027
echo ok
