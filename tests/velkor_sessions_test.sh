#!/usr/bin/env bash
# velkor sessions and repair --check over a session log the session
# programs and a correction wrote: the pieces of a period with the running
# session last and open, a set day without start and end; the check that
# says where the log and the list part, changing nothing; a damaged log
# named with the place of the damage.
. "$VK_SOURCE/tests/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
V=$VK_BIN/cli/velkor
S=$VK_BIN/session
export TZ=Europe/Berlin
new_workdir
write_state 03-04-2024 0 0 '' 0
run() { (cd "$WORK" && faketime -f "$1" "${@:2}" </dev/null >/dev/null 2>&1) || fail "$2 at $1"; }
run '2024-03-04 08:00:00' "$S/vkstartx"; run '2024-03-04 12:15:00' "$S/vkstopx"
run '2024-03-05 09:00:00' "$S/vkstartx"; run '2024-03-05 11:00:00' "$S/vkstopx"
run '2024-03-06 10:00:00' "$V" set 04.03.2024 04:00:00 1
run '2024-03-06 22:00:00' "$S/vkstartx"
at() { (cd "$WORK" && faketime -f '2024-03-07 01:00:00' "$V" "$@"); }
at sessions --month 2024-03 --format csv | check 'list(csv.reader(io.StringIO(text)))' \
  '[["date", "start", "end", "seconds", "active_seconds", "kind"],
    ["2024-03-04", "2024-03-04T08:00:00+01:00", "2024-03-04T12:15:00+01:00", "15300", "", "recorded"],
    ["2024-03-04", "", "", "14400", "", "set"],
    ["2024-03-05", "2024-03-05T09:00:00+01:00", "2024-03-05T11:00:00+01:00", "7200", "", "recorded"],
    ["2024-03-06", "2024-03-06T22:00:00+01:00", "2024-03-07T00:00:00+01:00", "7200", "", "open"],
    ["2024-03-07", "2024-03-07T00:00:00+01:00", "2024-03-07T01:00:00+01:00", "3600", "", "open"]]' "sessions CSV"
at sessions --week 2024-W10 --format json | check '[(r["kind"], r["start"]) for r in json.loads(text)["sessions"]][1]' \
  '("set", None)' "a set day in JSON"
at sessions --year 2023 | tail -1 | check 'text' '"keine Sitzungen\n"' "a year without sessions"
# the day set by hand has no first and last use any more; the others do
at report --month 2024-03 --format csv | check '[(r["first"], r["last"]) for r in csv.DictReader(io.StringIO(text))]' \
  '[("", ""), ("09:00:00", "11:00:00"), ("22:00:00", "24:00:00"), ("00:00:00", "01:00:00")]' "first and last use"

# repair --check: the log gives the list; then a hand edit parts them
snapshot() { (cd "$WORK" && stat -c "%n %Y" . && ls -lA --time-style=+%s.%N && cat VK*.DAX | md5sum); }
before=$(snapshot)
at repair --check | check 'text' '"VKSITZ.DAX stimmt mit VKLISTE.DAX und VKDATEN.DAX überein (3 Tage verglichen)\n"' "check: agreed"
sed -i 's/ 7200 - 1 recorded/ 7000 - 1 recorded/' "$WORK/VKSITZ.DAX"
before=$(snapshot)
rc=0
out=$(at repair --check) || rc=$?
[ "$rc" = 1 ] || fail "check of parted files: exit $rc"
check 'text' '"05.03.2024: Tagesliste 02:00:00/1, VKSITZ.DAX 01:56:40/1\n"' "check: parted" <<<"$out"
[ "$(snapshot)" = "$before" ] || { diff <(echo "$before") <(snapshot) >&2; fail "repair --check changed a file"; }
# a damaged line: the report says where, with exit status 1
printf 'nonsense\r\n' >> "$WORK/VKSITZ.DAX"
rc=0
msg=$(at report --year 2024 2>&1) || rc=$?
[ "$rc" = 1 ] && case $msg in *"VKSITZ.DAX, Byte "*) true ;; *) false ;; esac || fail "a damaged log: exit $rc, $msg"
echo ok
