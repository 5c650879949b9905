#!/usr/bin/env bash
# Active time over a midnight and a suspend, as the session time is split:
# at the instant of the session's end, `velkor status` and `velkor report`
# show the active time the end then books into VKAKTIV.DAX, row by row;
# a clock set right during the session, seen by the end alone or after a
# note; and the days before a watched session, unknown in every report.
# logind's hints come from a stand-in on a private bus, the boot clocks
# from the test's preload.
. "$VK_SOURCE/tests/lib.sh"
new_workdir
. "$VK_SOURCE/tests/watch_lib.sh"
start_logind c1
export XDG_SESSION_ID=c1

# at_end TIME BOOT MONO ROWS: status and report at the end's instant, the
# end, and the rows it booked (printf format), which the figures must equal
at_end() {
  at "$1" "$2" "$3" "$VELKOR" status --json
  local today=${out##*\"active_seconds\": }
  today=${today%\}}
  at "$1" "$2" "$3" "$VELKOR" report --month 1994-03 --format csv
  local report=$out
  at "$1" "$2" "$3" "$S/vkstopx"
  expect VKAKTIV.DAX "$4"
  local last=$(tail -1 "$WORK/VKAKTIV.DAX" | tr -d '\r')
  [ "$today" = "$(date -u -d "1970-01-01 ${last#* }" +%s)" ] || fail "status said $today, the end booked $last"
  while IFS=' ' read -r date hms; do
    hms=${hms%$'\r'}
    iso=${date:6:4}-${date:3:2}-${date:0:2}
    awk -F, -v d="$iso" -v s="$(date -u -d "1970-01-01 $hms" +%s)" '$1 == d && $5 == s { found = 1 } END { exit !found }' \
      <<<"$report" ||
      fail "the report at the end does not show $date $hms: $report"
  done < "$WORK/VKAKTIV.DAX"
  rm "$WORK/VKAKTIV.DAX"
}

# while a watched session runs, an earlier listed day without a line in
# VKAKTIV.DAX stays unknown in every form of the report (empty, null, blank),
# the running day shows what it noted
write_state 03-02-1994 0 0 5:00:00 0
printf '01.03.1994\r\n02:00:00\r\n 1 \r\n' > "$WORK/VKLISTE.DAX"
printf '02.03.1994 00:30:00\r\n' > "$WORK/VKAKTIV.DAX"
at '1994-03-02 09:00:00' 1000 1000 "$S/vkstartx"
at '1994-03-02 09:00:00' 1000 1000 "$VELKOR" watch --once
report() {  # what, python expression of the report's text, what it must be, arguments
  at '1994-03-02 10:00:00' 4600 4600 "$VELKOR" report "${@:4}"
  /usr/bin/python3 -c "import csv, io, json, sys; text = sys.stdin.read(); got = $2
sys.exit(0 if got == $3 else 'got %r' % (got,))" <<<"$out" || fail "report while watched: $1"
}
rows='[r["active_seconds"] for r in csv.DictReader(io.StringIO(text))]'
report "month CSV" "$rows" '["", "5400"]' --month 1994-03 --format csv
report "stretch CSV" "$rows" '["", "5400"]' --from 28.02.1994 --to 02.03.1994 --format csv
report "week CSV" "$rows" '["", "5400"]' --week 1994-W09 --format csv
report "year CSV" "$rows[1:4]" '["", "5400", ""]' --year 1994 --format csv
report "month JSON" '[d["active_seconds"] for d in json.loads(text)["days"]]' '[None, 5400]' --month 1994-03 --format json
report "year JSON" '[m["active_seconds"] for m in json.loads(text)["months"]][1:4]' '[None, 5400, None]' \
  --year 1994 --format json
# the text: the column "aktiv" blank on the 1st, 1:30:00 on the 2nd
report "month text" '[l.split()[3:4] for l in text.splitlines() if l.startswith(("01.03.", "02.03."))]' \
  '[[], ["1:30:00"]]' --month 1994-03
at '1994-03-02 10:00:00' 4600 4600 "$S/vkstopx"
rm "$WORK/VKAKTIV.DAX" "$WORK/VKLISTE.DAX"

# in use from 23:00 without a break, suspended 23:40 to 01:40 (between the
# checkpoints of 23:30 and 01:50), the end at 02:00: the slept time is no
# active time, as it is no session time
write_state 03-03-1994 0 0 "" 0
at '1994-03-03 23:00:00' 1000 1000 "$S/vkstartx"
at '1994-03-03 23:00:00' 1000 1000 "$VELKOR" watch --once
at '1994-03-03 23:30:00' 2800 2800 "$VELKOR" checkpoint
at '1994-03-04 01:50:00' 11200 4000 "$VELKOR" checkpoint
at_end '1994-03-04 02:00:00' 11800 4600 '03.03.1994 00:40:00\r\n04.03.1994 00:20:00\r\n'
expect vkliste.dax '03.03.1994\r\n00:40:00\r\n 1 \r\n'

# a midnight in a locked stretch: locked 23:50 to 00:10, the end at 01:00
write_state 03-05-1994 0 0 "" 0
at '1994-03-05 23:00:00' 20000 20000 "$S/vkstartx"
at '1994-03-05 23:00:00' 20000 20000 "$VELKOR" watch --once
hints locked busy 0
at '1994-03-05 23:50:00' 23000 23000 "$VELKOR" watch --once
hints unlocked busy 0
at '1994-03-06 00:10:00' 24200 24200 "$VELKOR" watch --once
at_end '1994-03-06 01:00:00' 27200 27200 '05.03.1994 00:50:00\r\n06.03.1994 00:50:00\r\n'

# three days: the day between gets its row of 24 hours of which 4 idle
# (idle since 09:55 with the 5 idle minutes, input again at 14:00)
write_state 03-07-1994 0 0 "" 0
at '1994-03-07 22:00:00' 40000 40000 "$S/vkstartx"
at '1994-03-07 22:00:00' 40000 40000 "$VELKOR" watch --once
hints unlocked idle "$(epoch '1994-03-08 09:55:00')"
at '1994-03-08 10:30:00' 85000 85000 "$VELKOR" watch --once
hints unlocked busy 0
at '1994-03-08 14:00:00' 97600 97600 "$VELKOR" watch --once
at_end '1994-03-09 01:00:00' 137200 137200 '07.03.1994 02:00:00\r\n08.03.1994 20:00:00\r\n09.03.1994 01:00:00\r\n'

# the clock two hours fast at login, set right by network time ten minutes
# later: the watcher's span moves with the session's start
write_state 03-10-1994 0 0 "" 0
at '1994-03-10 12:00:00' 150000 150000 "$S/vkstartx"
at '1994-03-10 12:00:00' 150000 150000 "$VELKOR" watch --once
at '1994-03-10 10:10:00' 150600 150600 "$VELKOR" checkpoint
at_end '1994-03-10 11:00:00' 153600 153600 '10.03.1994 01:00:00\r\n'

# the same without the checkpoint: the end's reading alone sees the step
write_state 03-11-1994 0 0 "" 0
at '1994-03-11 12:00:00' 160000 160000 "$S/vkstartx"
at '1994-03-11 12:00:00' 160000 160000 "$VELKOR" watch --once
at_end '1994-03-11 11:00:00' 163600 163600 '11.03.1994 01:00:00\r\n'

# a note after the clock was set right, before any checkpoint (idle since
# 10:20 by the right clock): in use from 10:00 to 10:25, nothing moved twice
write_state 03-12-1994 0 0 "" 0
at '1994-03-12 12:00:00' 170000 170000 "$S/vkstartx"
at '1994-03-12 12:00:00' 170000 170000 "$VELKOR" watch --once
hints unlocked idle "$(epoch '1994-03-12 10:20:00')"
at '1994-03-12 10:40:00' 172400 172400 "$VELKOR" watch --once
at_end '1994-03-12 11:00:00' 173600 173600 '12.03.1994 00:25:00\r\n'
echo ok
