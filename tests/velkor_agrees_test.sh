#!/usr/bin/env bash
# What velkor shows of a running session is what a session end at that
# moment books: for each case velkor status and report run first, then
# vkstopx at the same instant; the figures must match the state file and
# the day list that vkstopx leaves, day by day.
. "$VK_SOURCE/tests/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
V=$VK_BIN/reports/velkor
new_workdir
T=$(mktemp -d)
trap 'rm -rf "$WORK" "$T"' EXIT

# state (date start day total count), instant of the stop, the month reported
while read -r date start day total count when month; do
  rm -f "$WORK"/VKLISTE.DAX "$WORK"/vkliste.dax
  write_state "$date" "$start" "$day" "$total" "$count"
  at=$(printf '%s' "$when" | tr T ' ')
  (cd "$WORK" && faketime "$at" "$V" status --json) > "$T/status" || fail "$when: status"
  (cd "$WORK" && faketime "$at" "$V" report --month "$month" --format json) > "$T/report" || fail "$when: report"
  (cd "$WORK" && faketime "$at" "$VK_BIN/session/vkstopx" </dev/null >/dev/null) || fail "$when: vkstopx"
  /usr/bin/python3 - "$T/status" "$T/report" "$WORK" <<'PY' || fail "$date $start -> $when: velkor and vkstopx disagree"
import json, os, sys
status, report = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
work = sys.argv[3]
def lines(name):
    for f in os.listdir(work):
        if f.lower() == name:
            return [l.strip() for l in open(os.path.join(work, f), newline="").read().split("\r\n")[:-1]]
    return []
rec = lines("vkdaten.dax")
h, m, s = (int(x) for x in rec[3].split(":"))
booked = {"today_seconds": int(rec[2]), "sessions_today": int(rec[4]), "total_seconds": h * 3600 + m * 60 + s}
shown = {k: status[k] for k in booked}
listed = lines("vkliste.dax")
days = []
for i in range(0, len(listed), 3):
    d, t, n = listed[i:i + 3]
    hh, mm, ss = (int(x) for x in t.split(":"))
    days.append(("%s-%s-%s" % (d[6:], d[3:5], d[:2]), hh * 3600 + mm * 60 + ss, int(n), False))
mm_, dd_, yy_ = rec[0].split("-")
days.append(("%s-%s-%s" % (yy_, mm_, dd_), int(rec[2]), int(rec[4]), True))
days = [d for d in days if d[0].startswith(report["month"])]
got = [(d["date"], d["seconds"], d["sessions"], d["open"]) for d in report["days"]]
if shown != booked or got != days:
    sys.exit("status %r, booked %r\nreport %r\nlisted %r" % (shown, booked, got, days))
PY
done <<'CASES'
03-03-1994 29730 3720 123:04:05 2 1994-03-03T09:00:00 1994-03
03-03-1994 82800 1000 10:00:00 1 1994-03-04T01:00:00 1994-03
03-01-1994 79200 0 0:00:00 1 1994-03-05T02:00:00 1994-03
03-03-1994 36000 0 5:00:00 1 1994-03-03T09:00:00 1994-03
CASES
