#!/usr/bin/env bash
# What velkor shows of a running session is what a session end at that
# moment books: in each case velkor status and report run first, then
# vkstopx at the same instant with the same clocks; the figures must match
# the state file and the day list that vkstopx leaves, day by day. The boot
# id and the clocks since boot are faked, so that the machine can sleep.
. "$VK_SOURCE/tests/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
V=$VK_BIN/cli/velkor
FAKEBOOT=$VK_BIN/tests/libvkfakeboot.so
[ -n "$VK_FAKETIME_LIB" ] || fail "libfaketime not found"
new_workdir
T=$(mktemp -d)
at_exit 'rm -rf "$T"'

# at LOCAL-TIME BOOTTIME MONOTONIC PROGRAM [ARG...]: one program at that moment
at() {
  (cd "$WORK" && LD_PRELOAD="$FAKEBOOT:$VK_FAKETIME_LIB" FAKETIME="@$1" VK_FAKE_BOOT_ID=boot-a \
    VK_FAKE_BOOTTIME=$2 VK_FAKE_MONOTONIC=$3 "${@:4}" </dev/null)
}
fresh() {  # the state before the session: date, day total, total, sessions
  rm -f "$WORK"/VKDATEN.DAX "$WORK"/vkliste.dax "$WORK"/VKLISTE.DAX "$WORK"/VKLAUF.DAX
  write_state "$1" 0 "$2" "$3" "$4"
}
# agree LOCAL-TIME BOOTTIME MONOTONIC MONTH: velkor, then vkstopx, compared
agree() {
  at "$1" "$2" "$3" "$V" status --json > "$T/status" || fail "$1: velkor status"
  at "$1" "$2" "$3" "$V" report --month "$4" --format json > "$T/report" || fail "$1: velkor report"
  at "$1" "$2" "$3" "$VK_BIN/session/vkstopx" > /dev/null || fail "$1: vkstopx"
  /usr/bin/python3 - "$T/status" "$T/report" "$WORK" <<'PY' || fail "$CASE: velkor and vkstopx disagree"
import json, os, sys
status, report = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
work = sys.argv[3]
def lines(name):
    for f in os.listdir(work):
        if f.lower() == name:
            return [l.strip() for l in open(os.path.join(work, f), newline="").read().split("\r\n")[:-1]]
    return []
def seconds(text):
    h, m, s = (int(x) for x in text.split(":"))
    return h * 3600 + m * 60 + s
rec = lines("vkdaten.dax")
booked = {"today_seconds": int(rec[2]), "sessions_today": int(rec[4]), "total_seconds": seconds(rec[3])}
shown = {k: status[k] for k in booked}
listed = lines("vkliste.dax")
days = [("%s-%s-%s" % (d[6:], d[3:5], d[:2]), seconds(t), int(n), False)
        for d, t, n in zip(listed[0::3], listed[1::3], listed[2::3])]
mm, dd, yy = rec[0].split("-")
days.append(("%s-%s-%s" % (yy, mm, dd), int(rec[2]), int(rec[4]), True))
days = [d for d in days if d[0].startswith(report["month"])]
got = [(d["date"], d["seconds"], d["sessions"], d["open"]) for d in report["days"]]
if not status["running"] or shown != booked or got != days:
    sys.exit("status %r, booked %r\nreport %r\nlisted %r" % (status, booked, got, days))
PY
}

CASE="same day"
fresh 03-03-1994 3720 123:04:05 1
at '1994-03-03 08:15:30' 1000 1000 "$VK_BIN/session/vkstartx" || fail "$CASE: vkstartx"
agree '1994-03-03 09:00:00' 3670 3670 1994-03

CASE="over midnight"
fresh 03-03-1994 1000 10:00:00 0
at '1994-03-03 23:00:00' 1000 1000 "$VK_BIN/session/vkstartx" || fail "$CASE: vkstartx"
agree '1994-03-04 01:00:00' 8200 8200 1994-03

CASE="several midnights"
fresh 03-01-1994 0 0:00:00 0
at '1994-03-01 22:00:00' 1000 1000 "$VK_BIN/session/vkstartx" || fail "$CASE: vkstartx"
agree '1994-03-05 02:00:00' 361000 361000 1994-03

CASE="a weekend suspended, with the timer's checkpoints"
fresh 03-04-1994 0 1:00:00 0
at '1994-03-04 09:00:00' 1000 1000 "$VK_BIN/session/vkstartx" || fail "$CASE: vkstartx"
at '1994-03-04 17:55:00' 33100 33100 "$V" checkpoint || fail "$CASE: checkpoint"
at '1994-03-07 08:05:00' 256900 33700 "$V" checkpoint || fail "$CASE: checkpoint"
agree '1994-03-07 10:00:00' 263800 40600 1994-03

CASE="the clock set back below the start"
fresh 03-03-1994 0 5:00:00 0
at '1994-03-03 10:00:00' 1000 1000 "$VK_BIN/session/vkstartx" || fail "$CASE: vkstartx"
agree '1994-03-03 09:00:00' 2000 2000 1994-03
