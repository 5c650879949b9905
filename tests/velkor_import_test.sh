#!/usr/bin/env bash
# velkor import --wtmp against `last`: wtmp files built record by record
# here (logins over midnight and over the night the clocks go back,
# terminals at once, a crash, a shutdown and a reboot, another user, a
# record of no known type), the logins as velkor pairs them (--dry-run) and
# as `last -f FILE --time-format iso` lists them, then what the import books
# against the same logins merged and split at the local midnights here (in
# Python, from last's own output): the day list, the session log and one
# line in VKKORR.DAX that one undo takes back. A file that is no utmp is
# refused; the machine's own wtmp is compared too where it has records.
. "$VK_SOURCE/tests/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
command -v last >/dev/null || skip "no last (util-linux)"
V=$VK_BIN/cli/velkor
export TZ=Europe/Berlin
new_workdir

# the wtmp file: (type, line, user, UTC time); types as glibc's utmp.h numbers them
/usr/bin/python3 - "$WORK/wtmp" <<'PY'
import calendar, struct, sys, time
T = lambda s: calendar.timegm(time.strptime(s, "%Y-%m-%d %H:%M"))
BOOT, RUN_LVL, USER, DEAD = 2, 1, 7, 8
records = [
    (BOOT, "~", "reboot", "2023-10-27 06:00"),
    (USER, "tty1", "alice", "2023-10-27 07:00"),        # over midnight, ended by its logout
    (USER, "pts/0", "alice", "2023-10-27 20:00"),       # a second terminal inside the first
    (DEAD, "pts/0", "", "2023-10-27 21:00"),
    (USER, "pts/1", "bob", "2023-10-27 22:00"),         # another user: not alice's
    (DEAD, "tty1", "", "2023-10-28 01:30"),
    (DEAD, "pts/1", "", "2023-10-28 03:00"),
    (USER, "tty1", "alice", "2023-10-28 22:00"),        # over the night that repeats 02:00-03:00
    (0x7777, "tty1", "", "2023-10-29 02:30"),           # no known type, no user: a logout, as last reads it
    (USER, "pts/2", "alice", "2023-10-29 08:00"),       # ended by the shutdown
    (RUN_LVL, "~", "shutdown", "2023-10-29 10:15"),
    (BOOT, "~", "reboot", "2023-10-29 10:16"),
    (USER, "tty1", "alice", "2023-10-29 11:00"),        # the next login on its line ends it
    (USER, "tty1", "alice", "2023-10-29 12:00"),
    (DEAD, "tty1", "", "2023-10-29 12:30"),
    (USER, "pts/3", "alice", "2023-10-29 13:00"),       # a crash: no end known
    (BOOT, "~", "reboot", "2023-10-29 14:00"),
    (USER, "tty1", "alice", "2023-10-30 23:00"),        # reaches into the first day the meter knows
    (DEAD, "tty1", "", "2023-10-31 02:00"),
    (USER, "pts/0", "alice", "2023-10-31 09:00"),       # on that day: never imported
    (DEAD, "pts/0", "", "2023-10-31 10:00"),
    (USER, "pts/4", "alice", "2023-10-31 11:00"),       # nothing after it: still logged in
]
out = b""
for typ, line, user, when in records:
    out += struct.pack("<hxxi32s4s32s256shhiii4i20x", typ, 4711, line.encode(), b"", user.encode(), b"", 0, 0, 0,
                       T(when), 0, 0, 0, 0, 0)
open(sys.argv[1], "wb").write(out)
PY
write_state 10-31-2023 0 0 '' 0
at() { (cd "$WORK" && faketime '2023-11-01 12:00:00' "$V" "$@"); }

# compare: the dry run's logins of USER against last's; prints the merged use
# of those with a known end, as UTC second pairs
compare() {  # FILE USER
  last -f "$1" --time-format iso > "$WORK/last" 2>/dev/null || fail "last -f $1"
  last -x -f "$1" --time-format iso > "$WORK/lastx" 2>/dev/null || fail "last -x -f $1"
  at import --wtmp "$1" --user "$2" --dry-run > "$WORK/dry" 2>"$WORK/dry.err" || fail "dry run: $(cat "$WORK/dry.err")"
  /usr/bin/python3 - "$WORK/last" "$WORK/lastx" "$WORK/dry" "$2" <<'PY'
import datetime, re, sys
last, lastx, dry, user = open(sys.argv[1]).read(), open(sys.argv[2]).read(), open(sys.argv[3]).read(), sys.argv[4]
iso = r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d"
at = lambda s: int(datetime.datetime.fromisoformat(s).timestamp())
downs = sorted(at(m) for m in re.findall(r"^shutdown +system down +.*?(" + iso + ")", lastx, re.M))
theirs = []
for line in last.splitlines():
    f = line.split()
    if not f or f[0] != user or f[0] in ("reboot", "shutdown"):
        continue
    start = re.search(iso, line).group(0)
    ends = re.findall(iso, line)
    if len(ends) == 2:
        theirs.append((f[1], at(start), at(ends[1]), "abgemeldet"))
    elif "- down" in line:
        theirs.append((f[1], at(start), min(d for d in downs if d >= at(start)), "heruntergefahren"))
    elif "- crash" in line:
        theirs.append((f[1], at(start), None, "abgestürzt"))
    else:  # still logged in, gone - no logout
        theirs.append((f[1], at(start), None, "ohne"))
theirs.reverse()
ours = []
for line in dry.splitlines():
    m = re.match(r"  (\S+) +(" + iso + r")  (" + iso + r"|-) +(\S+)", line)
    if m:
        ours.append((m.group(1), at(m.group(2)), None if m.group(3) == "-" else at(m.group(3)), m.group(4).rstrip(",")))
if ours != theirs:
    sys.exit("velkor pairs the logins of %s as\n  %r\nlast as\n  %r" % (user, ours, theirs))
use = []
for _, a, b, _ in sorted((t for t in theirs if t[2] is not None), key=lambda t: t[1]):
    if use and a <= use[-1][1]:
        use[-1][1] = max(use[-1][1], b)
    else:
        use.append([a, b])
print("\n".join("%d %d" % (a, b) for a, b in use))
PY
}
compare "$WORK/wtmp" alice > "$WORK/use" || fail "alice's logins"
compare "$WORK/wtmp" bob > /dev/null || fail "bob's logins"
grep -q "1 Satz von .* ohne gültige Art übergangen" "$WORK/dry.err" || fail "the record of no known type was not told: $(cat "$WORK/dry.err")"
[ ! -e "$WORK/VKLISTE.DAX" ] && [ ! -e "$WORK/VKSITZ.DAX" ] || fail "the dry run wrote"

# the import: the use split at the local midnights, the days before 31.10.2023
# without --user the logins of the one who runs it
me=$(id -un)
if [ "$me" != alice ] && [ "$me" != bob ]; then
  at import --wtmp "$WORK/wtmp" --dry-run 2>/dev/null | head -1 | grep -qx "Anmeldungen von $me in $WORK/wtmp: 0, 0 mit bekanntem Ende" ||
    fail "the logins of the one who runs it: $(at import --wtmp "$WORK/wtmp" --dry-run 2>&1)"
fi
at import --wtmp "$WORK/wtmp" --user alice > "$WORK/out" 2>/dev/null || fail "import"
[ "$(wc -l < "$WORK/out")" = 1 ] && grep -q "^1 | .* | import --wtmp $WORK/wtmp --user alice | " "$WORK/out" ||
  fail "the import as one correction: $(cat "$WORK/out")"
/usr/bin/python3 - "$WORK/use" "$WORK" <<'PY'
import datetime, sys, zoneinfo
berlin = zoneinfo.ZoneInfo("Europe/Berlin")
first = datetime.date(2023, 10, 31)
midnight = lambda d: int(datetime.datetime(d.year, d.month, d.day, tzinfo=berlin).timestamp())
days, pieces = {}, []
pairs = [tuple(map(int, l.split())) for l in open(sys.argv[1]).read().splitlines() if l]
for a, b in pairs:
    b = min(b, midnight(first))
    d = datetime.datetime.fromtimestamp(a, berlin).date()
    while a < b:
        end = min(b, midnight(d + datetime.timedelta(days=1)))
        if end > a:
            s, n = days.get(d, (0, 0))
            days[d] = (s + end - a, n + 1)
            pieces.append((d, a, end))
        a, d = end, d + datetime.timedelta(days=1)
want = "".join("%s\r\n%02d:%02d:%02d\r\n %d \r\n" % (d.strftime("%d.%m.%Y"), s // 3600, s // 60 % 60, s % 60, n)
               for d, (s, n) in sorted(days.items()))
got = open(sys.argv[2] + "/VKLISTE.DAX", newline="").read()
if got != want:
    sys.exit("day list\n%r\nnot\n%r" % (got, want))
log = [l.split() for l in open(sys.argv[2] + "/VKSITZ.DAX", newline="").read().split("\r\n") if l]
at = lambda s: int(datetime.datetime.fromisoformat(s).timestamp())
got = [(l[0], at(l[1]), at(l[2]), int(l[3]), l[6]) for l in log]
want = [(d.isoformat(), a, b, b - a, "imported") for d, a, b in pieces]
if got != want:
    sys.exit("session log\n%r\nnot\n%r" % (got, want))
PY
[ $? = 0 ] || fail "what the import booked"
# the night the clocks went back: midnight summer time to 03:30 winter time is 4:30 of real time
grep -q '^2023-10-29 2023-10-29T00:00:00+02:00 2023-10-29T03:30:00+01:00 16200 ' "$WORK/VKSITZ.DAX" ||
  fail "the night the clocks went back: $(cat "$WORK/VKSITZ.DAX")"
python3 "$VK_SOURCE/tests/sesslog_check.py" "$WORK" || fail "the session log and the list differ"
[ "$(grep -c . "$WORK/VKKORR.DAX")" = 1 ] || fail "more than one line in VKKORR.DAX"
at report --month 2023-10 --format json | python3 -c 'import json, sys
days = {d["date"]: (d["first"], d["last"]) for d in json.load(sys.stdin)["days"]}
sys.exit(0 if days["2023-10-27"] == ("09:00:00", "24:00:00") else "first and last: %r" % days)' || fail "report of the imported month"
# once more: nothing left before the first day known now
at import --wtmp "$WORK/wtmp" --user alice 2>/dev/null | grep -q "^nichts zu importieren" || fail "a second import booked again"
at undo > /dev/null || fail "undo"
[ ! -s "$WORK/VKLISTE.DAX" ] && [ ! -s "$WORK/VKSITZ.DAX" ] || fail "undo left days: $(cat "$WORK/VKLISTE.DAX" "$WORK/VKSITZ.DAX")"

# no utmp: refused with one German line, nothing written
printf 'alice    tty1   2023-10-27 07:00\n' > "$WORK/text"
before=$(cd "$WORK" && md5sum VK*.DAX)
rc=0
msg=$(at import --wtmp "$WORK/text" --user alice 2>&1) || rc=$?
[ "$rc" = 1 ] && [ "$msg" = "velkor: $WORK/text ist keine wtmp-Datei (Anmeldesätze von je 384 Bytes): nichts importiert" ] ||
  fail "a text file as wtmp: exit $rc, $msg"
[ "$(cd "$WORK" && md5sum VK*.DAX)" = "$before" ] || fail "a refused import changed a file"

# the machine's own wtmp, where it has records: every user's logins as last pairs them
if [ -s /var/log/wtmp ] && [ -r /var/log/wtmp ]; then
  for u in $(last -f /var/log/wtmp | awk 'NF > 3 && $1 != "reboot" && $1 != "shutdown" { print $1 }' | sort -u); do
    compare /var/log/wtmp "$u" > /dev/null || fail "the logins of $u in /var/log/wtmp"
  done
else
  echo "note: /var/log/wtmp holds no records here"
fi
echo ok
