#!/usr/bin/env bash
# velkor report and sessions over the working directories of two and three
# PCs with sessions at once, against figures worked out by hand: each PC's
# column, their sum and the time at any of them (a second counted once).
# The directories are only read: no lock file, no file changed, a pending
# change read as it will leave the files but left pending, a read-only
# directory read as well. A PC is named by vkname.dax or its directory.
. "$VK_SOURCE/tests/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
V=$VK_BIN/cli/velkor
S=$VK_BIN/session
FAKEBOOT=$VK_BIN/tests/libvkfakeboot.so
export TZ=Europe/Berlin
new_workdir
for pc in buero heim laptop; do
  mkdir "$WORK/$pc"
  printf '03-04-2024\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' > "$WORK/$pc/VKDATEN.DAX"
done
run() {  # PC WHEN PROGRAM
  (cd "$WORK/$1" && faketime -f "$2" "$S/$3" </dev/null >/dev/null 2>&1) || fail "$3 on $1 at $2"
}
# Monday: office 08:00-12:00, home 11:00-13:00, laptop 11:30-14:00
# (at once 11:00-13:00: any PC 08:00-14:00, 6 h of the 8:30 h summed);
# Tuesday the office alone; Wednesday the laptop 22:00 to 00:30 over midnight
run buero '2024-03-04 08:00:00' vkstartx; run buero '2024-03-04 12:00:00' vkstopx
run heim '2024-03-04 11:00:00' vkstartx; run heim '2024-03-04 13:00:00' vkstopx
run laptop '2024-03-04 11:30:00' vkstartx; run laptop '2024-03-04 14:00:00' vkstopx
run buero '2024-03-05 09:00:00' vkstartx; run buero '2024-03-05 10:00:00' vkstopx
run laptop '2024-03-06 22:00:00' vkstartx; run laptop '2024-03-07 00:30:00' vkstopx
printf 'Notebook\r\n' > "$WORK/laptop/vkname.dax"
rm -f "$WORK"/*/.vksperre
snapshot() { (cd "$WORK" && find . -exec stat -c '%n %s %Y %a' {} + | sort && cat */* | md5sum); }
before=$(snapshot)
at() { (cd "$WORK" && faketime -f '2024-03-08 12:00:00' "$V" "$@"); }
at report --dir buero --dir heim --dir laptop --month 2024-03 --format csv | check 'list(csv.reader(io.StringIO(text)))' \
  '[["date", "seconds", "any_seconds", "buero", "heim", "Notebook"],
    ["2024-03-04", "30600", "21600", "14400", "7200", "9000"],
    ["2024-03-05", "3600", "3600", "3600", "0", "0"],
    ["2024-03-06", "7200", "7200", "0", "0", "7200"],
    ["2024-03-07", "1800", "1800", "0", "0", "1800"]]' "three PCs, CSV"
# two of them: office and home at once 11:00-12:00
at report --dir buero --dir heim --week 2024-W10 --format json | check 'json.loads(text)' \
  '{"week": "2024-W10", "from": "2024-03-04", "to": "2024-03-10", "days": [
     {"date": "2024-03-04", "seconds": 21600, "any_seconds": 18000, "pcs": {"buero": 14400, "heim": 7200}},
     {"date": "2024-03-05", "seconds": 3600, "any_seconds": 3600, "pcs": {"buero": 3600, "heim": 0}}],
    "total": {"seconds": 25200, "any_seconds": 21600, "pcs": {"buero": 18000, "heim": 7200}}}' "two PCs, JSON"
at report --dir buero --dir heim --dir laptop --year 2024 --format json | check 'json.loads(text)["months"]' \
  '[{"month": "2024-03", "seconds": 43200, "any_seconds": 34200, "pcs": {"buero": 18000, "heim": 7200, "Notebook": 18000}}]' \
  "a year's months"
at report --dir buero --dir heim --dir laptop --month 2024-03 | grep -qx 'Summe         5:00:00    2:00:00    5:00:00    12:00:00     9:30:00' ||
  fail "the text: $(at report --dir buero --dir heim --dir laptop --month 2024-03)"
at sessions --dir buero --dir heim --dir laptop --from 04.03.2024 --to 04.03.2024 --format csv |
  check '[(r["pc"], r["start"][11:16]) for r in csv.DictReader(io.StringIO(text))]' \
  '[("buero", "08:00"), ("heim", "11:00"), ("Notebook", "11:30")]' "sessions of three PCs in time order"

# only read: nothing changed, no lock taken; a read-only directory reads as well
[ "$(snapshot)" = "$before" ] || fail "a directory was changed"
chmod a-w "$WORK/heim"
at report --dir buero --dir heim --month 2024-03 --format csv > /dev/null || fail "a read-only directory"
chmod u+w "$WORK/heim"
# a change pending in a synced folder (a correction killed once it stored
# it: home gets 20:00-21:00 on Monday): read as it will be, left to its PC
(cd "$WORK/heim" && strace -f -qq -o /dev/null -e trace=rename -e inject=rename:signal=SIGKILL:when=2 \
  -E LD_PRELOAD="$VK_FAKETIME_LIB" -E FAKETIME='2024-03-08 09:00:00' \
  "$V" add 04.03.2024 20:00:00 21:00:00 >/dev/null 2>&1) 2>/dev/null && fail "the correction was not killed"
. "$VK_SOURCE/tests/faketime_sweep.sh"
[ -e "$WORK/heim/VKKORR.NEU" ] || fail "no change pending"
pending=$(snapshot)
at report --dir buero --dir heim --from 04.03.2024 --to 04.03.2024 --format csv | check 'list(csv.reader(io.StringIO(text)))[1]' \
  '["2024-03-04", "25200", "21600", "14400", "10800"]' "a pending change read as finished"
at sessions --dir buero --dir heim --from 04.03.2024 --to 04.03.2024 --format csv | check 'text.count(",added,")' '1' \
  "the pending change's piece"
[ "$(snapshot)" = "$pending" ] || fail "the pending change was finished, or a file changed"
# a session running on this PC counts as far as now; one whose journal is
# of another machine's boot (a synced copy) counts once it has ended there
run buero '2024-03-08 11:00:00' vkstartx
(cd "$WORK/laptop" && LD_PRELOAD="$FAKEBOOT" VK_FAKE_BOOT_ID=another-pc VK_FAKE_BOOTTIME=100 VK_FAKE_MONOTONIC=100 \
  faketime -f "2024-03-08 10:00:00" "$S/vkstartx" </dev/null >/dev/null 2>&1) || fail "vkstartx on the laptop"
at report --dir buero --dir laptop --from 08.03.2024 --to 08.03.2024 --format json | check 'json.loads(text)["days"]' \
  '[{"date": "2024-03-08", "seconds": 3600, "any_seconds": 3600, "pcs": {"buero": 3600, "Notebook": 0}}]' \
  "the running sessions"
rc=0
msg=$(at report --dir buero --dir buero/../buero --month 2024-03 2>&1) || rc=$?
[ "$rc" = 2 ] && case $msg in *'zwei Verzeichnisse heißen „buero“'*) true ;; *) false ;; esac ||
  fail "two directories of one name: exit $rc, $msg"
# another command takes the last --dir, as ever
at status --dir buero --dir heim | grep -q "Heute: 00:00:00" || fail "status with two --dir"
echo ok
