#!/usr/bin/env bash
# Timelines of one session over its journal VKLAUF.DAX, with the wall clock,
# the boot id and the clocks since boot faked for every run (faketime at an
# instant given in UTC, so that a repeated hour says which pass it is; our
# own preload for the rest). Each row names the fault it catches. After the
# last step the state file and the day list are compared byte for byte, and
# `velkor status` run at the instant of the last step, before it, shows the
# figures that step then books. The session log VKSITZ.DAX is compared line
# by line (the true local start and end of each piece, its seconds and its
# day's sessions), and replayed it must give the list and the state file's
# day (tests/sesslog_check.py).
. "$VK_SOURCE/tests/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
S=$VK_BIN/session
VELKOR=$VK_BIN/cli/velkor
FAKEBOOT=$VK_BIN/tests/libvkfakeboot.so
[ -n "$VK_FAKETIME_LIB" ] || fail "libfaketime not found"
new_workdir
mkdir "$WORK/bin"
printf '#!/bin/sh\necho "$*" >> "%s/logged"\n' "$WORK" > "$WORK/bin/logger"
chmod +x "$WORK/bin/logger"
R='\r\n'

# at TZ UTC-INSTANT BOOT-ID BOOT-SECONDS MONOTONIC-SECONDS PROGRAM [ARG]:
# run it then (the monotonic clock behind the boot clock by the time slept),
# stdout in $WORK/out
at() {
  local epoch
  epoch=$(date -u -d "$2" +%s)
  (cd "$WORK" && PATH="$WORK/bin:$PATH" TZ=$1 LD_PRELOAD="$FAKEBOOT:$VK_FAKETIME_LIB" FAKETIME_FMT=%s FAKETIME="$epoch" \
    VK_FAKE_BOOT_ID=$3 VK_FAKE_BOOTTIME=$4 VK_FAKE_MONOTONIC=$5 "${@:6}" </dev/null >"$WORK/out" 2>>"$WORK/err") ||
    { cat "$WORK/err" >&2; fail "$name: $6 at $2: exit status $?"; }
}
same() {  # what, expected bytes (printf format), file
  [ -e "$3" ] && [ "$(printf "$2" | od -c)" = "$(od -c < "$3")" ] || { od -c "$3" >&2 || true; fail "$name: $1"; }
}

# name | TZ | state before (date start day-total total count) | steps
# (PROG@UTC@BOOT-ID@BOOT-SECONDS[@TZ[@MONOTONIC-SECONDS]], ";" between; the
# last is the one status is compared with) | state after | day list after
# ("-": none) | seconds the session books at the last step ("-": none runs)
# | stderr ("-": nothing) | the session log's lines, ";" between
while IFS='|' read -r name tz before steps after list booked notice log; do
  [ -n "$name" ] || continue
  rm -f "$WORK"/VKDATEN.DAX "$WORK"/VKLISTE.DAX "$WORK"/vkliste.dax "$WORK"/VKLAUF.DAX "$WORK"/VKSITZ.DAX "$WORK"/VKKORR.DAX "$WORK/err" \
    "$WORK/logged"
  read -r d0 s0 t0 g0 c0 <<< "$before"
  write_state "$d0" "$s0" "$t0" "${g0//\"/}" "$c0"
  IFS=';' read -ra runs <<< "$steps"
  for i in "${!runs[@]}"; do
    IFS='@' read -r prog when boot up ztz mono <<< "${runs[$i]}"
    prog=${prog# }
    case $prog in
      checkpoint) cmd=("$VELKOR" checkpoint) ;;
      velkor\ *) read -ra cmd <<< "${prog#velkor }" && cmd=("$VELKOR" "${cmd[@]}") ;;
      *) cmd=("$S/$prog") ;;
    esac
    if [ "$i" = $((${#runs[@]} - 1)) ] && [ "$booked" != - ]; then
      # what a stop at this instant would book: the figures the stop then writes
      at "${ztz:-$tz}" "$when" "$boot" "$up" "${mono:-$up}" "$VELKOR" status --json
      read -r d1 s1 t1 g1 c1 <<< "$after"
      IFS=: read -r gh gm gs <<< "${g1//\"/}"
      for want in "\"running\": true," "\"session_seconds\": $booked," "\"today_seconds\": $t1," \
        "\"sessions_today\": $c1," "\"total_seconds\": $((gh * 3600 + 10#$gm * 60 + 10#$gs))[,}]"; do
        grep -qE -- "$want" "$WORK/out" || fail "$name: velkor status: '$(cat "$WORK/out")', not '$want'"
      done
    fi
    at "${ztz:-$tz}" "$when" "$boot" "$up" "${mono:-$up}" "${cmd[@]}"
  done
  read -r d1 s1 t1 g1 c1 <<< "$after"
  same "state file" "$d1$R $s1 $R $t1 $R${g1//\"/}$R $c1 $R" "$WORK/VKDATEN.DAX"
  # the start programs spell the list in upper case, the end programs in lower case
  listed=$(ls "$WORK" | grep -ix vkliste.dax || true)
  if [ "$list" = - ]; then
    [ -z "$listed" ] || { od -c "$WORK/$listed" >&2; fail "$name: a day was listed"; }
  else
    same "day list" "$list" "$WORK/${listed:-VKLISTE.DAX}"
    # no listed day holds more than its real length in the zone of the last step
    while IFS= read -r date && IFS= read -r total && IFS= read -r _; do
      day=${date:6:4}-${date:3:2}-${date:0:2}
      length=$(( $(TZ=${ztz:-$tz} date -d "$(date -d "$day + 1 day" +%F)" +%s) - $(TZ=${ztz:-$tz} date -d "$day" +%s) ))
      IFS=: read -r h m s <<< "${total%$'\r'}"
      [ $((10#$h * 3600 + 10#$m * 60 + 10#$s)) -le "$length" ] || fail "$name: $date holds ${total%$'\r'}"
    done < "$WORK/${listed:-VKLISTE.DAX}"
  fi
  if [ "$notice" = - ]; then
    [ ! -s "$WORK/err" ] || fail "$name: stderr: $(cat "$WORK/err")"
  else
    [ "$(cat "$WORK/err")" = "$notice" ] || fail "$name: stderr: '$(cat "$WORK/err")'"
  fi
  got=$(python3 "$VK_SOURCE/tests/sesslog_check.py" "$WORK" --print) || fail "$name: the session log and the list differ"
  [ "$got" = "$log" ] || fail "$name: session log '$got', not '$log'"
done <<EOT
start in the repeated hour, its first pass: 02:30 CEST to 03:00 CET|Europe/Berlin|10-29-2023 0 0 "" 0|vkstartx@2023-10-29 00:30:00@b@1000;vkstopx@2023-10-29 02:00:00@b@6400|10-29-2023 9000 5400 1:30:00 1|-|5400|-|2023-10-29 2023-10-29T02:30:00+02:00 2023-10-29T03:00:00+01:00 5400 - 1 recorded
start in the repeated hour, New York: 01:30 EDT to 02:00 EST|America/New_York|11-05-2023 0 0 "" 0|vkstartx@2023-11-05 05:30:00@b@1000;vkstopx@2023-11-05 07:00:00@b@6400|11-05-2023 5400 5400 1:30:00 1|-|5400|-|2023-11-05 2023-11-05T01:30:00-04:00 2023-11-05T02:00:00-05:00 5400 - 1 recorded
start in the repeated half hour of Lord Howe: 01:40 +11 to 01:50 +10:30|Australia/Lord_Howe|04-02-2023 0 0 "" 0|vkstartx@2023-04-01 14:40:00@b@1000;vkstopx@2023-04-01 15:20:00@b@3400|04-02-2023 6000 2400 0:40:00 1|-|2400|-|2023-04-02 2023-04-02T01:40:00+11:00 2023-04-02T01:50:00+10:30 2400 - 1 recorded
clock reset to 01.01.2000 at boot, then network time: the day before keeps its date|UTC|03-05-2024 50000 7200 10:00:00 2|vkstartx@2000-01-01 00:00:30@b@30;checkpoint@2024-03-06 09:05:00@b@300;vkstopx@2024-03-06 10:00:00@b@3600|03-06-2024 32430 3570 10:59:30 1|05.03.2024${R}02:00:00$R 2 $R|3570|-|2024-03-05 - - 7200 - 2 set;2024-03-05 - - 0 - 2 recorded;2024-03-06 2024-03-06T09:00:30+00:00 2024-03-06T10:00:00+00:00 3570 - 1 recorded
clock a day behind at login, corrected an hour later: no day invented|UTC|03-05-2024 36000 7200 10:00:00 2|vkstartx@2024-03-05 08:00:00@b@100;checkpoint@2024-03-06 09:00:00@b@3700;vkstopx@2024-03-06 11:00:00@b@10900|03-06-2024 28800 10800 13:00:00 1|05.03.2024${R}02:00:00$R 2 $R|10800|-|2024-03-05 - - 7200 - 2 set;2024-03-05 - - 0 - 2 recorded;2024-03-06 2024-03-06T08:00:00+00:00 2024-03-06T11:00:00+00:00 10800 - 1 recorded
hardware clock 2 h fast at login (local time of another system), corrected minutes later|UTC|03-06-2024 30000 3600 10:00:00 1|vkstartx@2024-03-06 12:00:00@b@60;checkpoint@2024-03-06 10:05:00@b@360;vkstopx@2024-03-06 11:00:00@b@3660|03-06-2024 36000 7200 11:00:00 2|-|3600|-|2024-03-06 - - 3600 - 1 set;2024-03-06 2024-03-06T10:00:00+00:00 2024-03-06T11:00:00+00:00 3600 - 2 recorded
hardware clock 2 h slow at login, corrected minutes later|UTC|03-06-2024 30000 3600 10:00:00 1|vkstartx@2024-03-06 08:00:00@b@60;vkstopx@2024-03-06 11:00:00@b@3660|03-06-2024 36000 7200 11:00:00 2|-|3600|-|2024-03-06 - - 3600 - 1 set;2024-03-06 2024-03-06T10:00:00+00:00 2024-03-06T11:00:00+00:00 3600 - 2 recorded
a step of 90 s back during the hour|UTC|03-06-2024 0 0 "" 0|vkstartx@2024-03-06 10:00:00@b@60;vkstopx@2024-03-06 10:58:30@b@3660|03-06-2024 35910 3600 1:00:00 1|-|3600|-|2024-03-06 2024-03-06T09:58:30+00:00 2024-03-06T10:58:30+00:00 3600 - 1 recorded
zone changed east: 20:00 in New York to 09:00 in Berlin is 7 h on Berlin's day|UTC|03-06-2024 0 0 "" 0|vkstartx@2024-03-07 01:00:00@b@60@America/New_York;vkstopx@2024-03-07 08:00:00@b@25260@Europe/Berlin|03-07-2024 7200 25200 7:00:00 1|-|25200|-|2024-03-07 2024-03-07T02:00:00+01:00 2024-03-07T09:00:00+01:00 25200 - 1 recorded
zone changed west over two midnights: the record dated 07.03 by a session that ended after midnight in UTC, the next one in New York from 06.03 20:00 to 08.03 01:00: 06.03 takes its 4 h and the record's figures|UTC|03-06-2024 0 0 "" 0|vkstartx@2024-03-06 22:00:00@b@60;vkstopx@2024-03-07 00:30:00@b@9060;vkstartx@2024-03-07 01:00:00@b@10860@America/New_York;vkstopx@2024-03-08 06:00:00@b@115260@America/New_York|03-08-2024 0 3600 31:30:00 1|06.03.2024${R}06:30:00$R 3 ${R}07.03.2024${R}24:00:00$R 1 $R|104400|-|2024-03-06 2024-03-06T22:00:00+00:00 2024-03-07T00:00:00+00:00 7200 - 1 recorded;2024-03-06 - - 1800 - 3 recorded;2024-03-06 2024-03-06T20:00:00-05:00 2024-03-07T00:00:00-05:00 14400 - 3 recorded;2024-03-07 2024-03-07T00:00:00+00:00 2024-03-07T00:30:00+00:00 1800 - 1 recorded;2024-03-07 - - 0 - 0 removed;2024-03-07 2024-03-07T00:00:00-05:00 2024-03-08T00:00:00-05:00 86400 - 1 recorded;2024-03-08 2024-03-08T00:00:00-05:00 2024-03-08T01:00:00-05:00 3600 - 1 recorded
zone changed west after a full day in UTC: the days taken back cut anew at New York's midnights by the session log, none longer than a day|UTC|03-05-2024 0 0 "" 0|vkstartx@2024-03-05 23:00:00@b@60;vkstopx@2024-03-07 00:30:00@b@91860;vkstartx@2024-03-07 01:00:00@b@93660@America/New_York;vkstopx@2024-03-08 06:00:00@b@198060@America/New_York|03-08-2024 0 3600 54:30:00 1|05.03.2024${R}06:00:00$R 1 ${R}06.03.2024${R}23:30:00$R 2 ${R}07.03.2024${R}24:00:00$R 1 $R|104400|-|2024-03-05 2024-03-05T23:00:00+00:00 2024-03-06T00:00:00+00:00 3600 - 1 recorded;2024-03-05 - - 0 - 0 removed;2024-03-05 2024-03-05T18:00:00-05:00 2024-03-06T00:00:00-05:00 21600 - 1 recorded;2024-03-06 2024-03-06T00:00:00+00:00 2024-03-07T00:00:00+00:00 86400 - 1 recorded;2024-03-06 - - 0 - 0 removed;2024-03-06 2024-03-06T00:00:00-05:00 2024-03-06T19:30:00-05:00 70200 - 1 recorded;2024-03-06 2024-03-06T20:00:00-05:00 2024-03-07T00:00:00-05:00 14400 - 2 recorded;2024-03-07 2024-03-07T00:00:00+00:00 2024-03-07T00:30:00+00:00 1800 - 1 recorded;2024-03-07 - - 0 - 0 removed;2024-03-07 2024-03-07T00:00:00-05:00 2024-03-08T00:00:00-05:00 86400 - 1 recorded;2024-03-08 2024-03-08T00:00:00-05:00 2024-03-08T01:00:00-05:00 3600 - 1 recorded
... the clock an hour fast at the New York login, set right by a checkpoint: the same days|UTC|03-05-2024 0 0 "" 0|vkstartx@2024-03-05 23:00:00@b@60;vkstopx@2024-03-07 00:30:00@b@91860;vkstartx@2024-03-07 02:00:00@b@93660@America/New_York;checkpoint@2024-03-07 01:30:00@b@95460@America/New_York;vkstopx@2024-03-08 06:00:00@b@198060@America/New_York|03-08-2024 0 3600 54:30:00 1|05.03.2024${R}06:00:00$R 1 ${R}06.03.2024${R}23:30:00$R 2 ${R}07.03.2024${R}24:00:00$R 1 $R|104400|-|2024-03-05 2024-03-05T23:00:00+00:00 2024-03-06T00:00:00+00:00 3600 - 1 recorded;2024-03-05 - - 0 - 0 removed;2024-03-05 2024-03-05T18:00:00-05:00 2024-03-06T00:00:00-05:00 21600 - 1 recorded;2024-03-06 2024-03-06T00:00:00+00:00 2024-03-07T00:00:00+00:00 86400 - 1 recorded;2024-03-06 - - 0 - 0 removed;2024-03-06 2024-03-06T00:00:00-05:00 2024-03-06T19:30:00-05:00 70200 - 1 recorded;2024-03-06 2024-03-06T20:00:00-05:00 2024-03-07T00:00:00-05:00 14400 - 2 recorded;2024-03-07 2024-03-07T00:00:00+00:00 2024-03-07T00:30:00+00:00 1800 - 1 recorded;2024-03-07 - - 0 - 0 removed;2024-03-07 2024-03-07T00:00:00-05:00 2024-03-08T00:00:00-05:00 86400 - 1 recorded;2024-03-08 2024-03-08T00:00:00-05:00 2024-03-08T01:00:00-05:00 3600 - 1 recorded
... 06.03 set by hand, which the log then holds as no pieces: what exceeds its length goes to 05.03|UTC|03-05-2024 0 0 "" 0|vkstartx@2024-03-05 23:00:00@b@60;vkstopx@2024-03-07 00:30:00@b@91860;velkor set 06.03.2024 24:00:00 2@2024-03-07 00:40:00@b@92460;vkstartx@2024-03-07 01:00:00@b@93660@America/New_York;vkstopx@2024-03-08 06:00:00@b@198060@America/New_York|03-08-2024 0 3600 54:30:00 1|05.03.2024${R}05:30:00$R 1 ${R}06.03.2024${R}24:00:00$R 4 ${R}07.03.2024${R}24:00:00$R 1 $R|104400|-|2024-03-05 2024-03-05T23:00:00+00:00 2024-03-06T00:00:00+00:00 3600 - 1 recorded;2024-03-05 - - 19800 - 1 set;2024-03-06 2024-03-06T00:00:00+00:00 2024-03-07T00:00:00+00:00 86400 - 1 recorded;2024-03-06 - - 86400 - 2 set 1;2024-03-06 - - 72000 - 3 set;2024-03-06 2024-03-06T20:00:00-05:00 2024-03-07T00:00:00-05:00 14400 - 4 recorded;2024-03-07 2024-03-07T00:00:00+00:00 2024-03-07T00:30:00+00:00 1800 - 1 recorded;2024-03-07 - - 0 - 0 removed;2024-03-07 2024-03-07T00:00:00-05:00 2024-03-08T00:00:00-05:00 86400 - 1 recorded;2024-03-08 2024-03-08T00:00:00-05:00 2024-03-08T01:00:00-05:00 3600 - 1 recorded
... never ended, its last checkpoint at 23:00: the next boot's start books it so, the record's day out of the log|UTC|03-05-2024 0 0 "" 0|vkstartx@2024-03-05 23:00:00@b@60;vkstopx@2024-03-07 00:30:00@b@91860;vkstartx@2024-03-07 01:00:00@b@93660@America/New_York;checkpoint@2024-03-07 04:00:00@b@104460@America/New_York;vkstartx@2024-03-08 06:00:00@c@60@America/New_York|03-08-2024 3600 0 28:30:00 1|05.03.2024${R}06:00:00$R 1 ${R}06.03.2024${R}22:30:00$R 2 $R|-|Sitzung vom 06.03.2024 nicht beendet: bis 23:00:00 gebucht|2024-03-05 2024-03-05T23:00:00+00:00 2024-03-06T00:00:00+00:00 3600 - 1 recorded;2024-03-05 - - 0 - 0 removed;2024-03-05 2024-03-05T18:00:00-05:00 2024-03-06T00:00:00-05:00 21600 - 1 recorded;2024-03-06 2024-03-06T00:00:00+00:00 2024-03-07T00:00:00+00:00 86400 - 1 recorded;2024-03-06 - - 0 - 0 removed;2024-03-06 2024-03-06T00:00:00-05:00 2024-03-06T19:30:00-05:00 70200 - 1 recorded;2024-03-06 2024-03-06T20:00:00-05:00 2024-03-06T23:00:00-05:00 10800 - 2 recovered;2024-03-07 2024-03-07T00:00:00+00:00 2024-03-07T00:30:00+00:00 1800 - 1 recorded;2024-03-07 - - 0 - 0 removed
zone changed east after a full day in UTC: nothing taken back, 07.03 within its length|UTC|03-05-2024 0 0 "" 0|vkstartx@2024-03-05 23:00:00@b@60;vkstopx@2024-03-07 00:30:00@b@91860;vkstartx@2024-03-07 01:00:00@b@93660@Europe/Berlin;vkstopx@2024-03-08 01:00:00@b@180060@Europe/Berlin|03-08-2024 0 7200 49:30:00 1|05.03.2024${R}01:00:00$R 1 ${R}06.03.2024${R}24:00:00$R 1 ${R}07.03.2024${R}22:30:00$R 2 $R|86400|-|2024-03-05 2024-03-05T23:00:00+00:00 2024-03-06T00:00:00+00:00 3600 - 1 recorded;2024-03-06 2024-03-06T00:00:00+00:00 2024-03-07T00:00:00+00:00 86400 - 1 recorded;2024-03-07 2024-03-07T00:00:00+00:00 2024-03-07T00:30:00+00:00 1800 - 1 recorded;2024-03-07 2024-03-07T02:00:00+01:00 2024-03-08T00:00:00+01:00 79200 - 2 recorded;2024-03-08 2024-03-08T00:00:00+01:00 2024-03-08T02:00:00+01:00 7200 - 1 recorded
zone changed west: 09:00 in Berlin to 07:00 in New York is 4 h|UTC|03-07-2024 0 0 "" 0|vkstartx@2024-03-07 08:00:00@b@60@Europe/Berlin;vkstopx@2024-03-07 12:00:00@b@14460@America/New_York|03-07-2024 10800 14400 4:00:00 1|-|14400|-|2024-03-07 2024-03-07T03:00:00-05:00 2024-03-07T07:00:00-05:00 14400 - 1 recorded
no journal (a directory from DOS): no day before this boot|UTC|03-03-1994 29730 3720 123:04:05 2|vkstopx@2026-03-06 10:00:00@b@3600|03-06-2026 0 3600 124:04:05 1|03.03.1994${R}01:02:00$R 2 $R|-|-|1994-03-03 - - 3720 - 1 set;1994-03-03 - - 0 - 2 recorded;2026-03-06 2026-03-06T09:00:00+00:00 2026-03-06T10:00:00+00:00 3600 - 1 recorded
clock an hour fast at a late login (local time of another system, Berlin): the day the start listed takes the session back|Europe/Berlin|03-05-2024 36000 7200 10:00:00 2|vkstartx@2024-03-05 23:30:00@b@60;checkpoint@2024-03-05 22:40:00@b@660;vkstopx@2024-03-05 22:55:00@b@1560|03-05-2024 84600 8700 10:25:00 3||1500|-|2024-03-05 - - 7200 - 2 set;2024-03-05 2024-03-05T23:30:00+01:00 2024-03-05T23:55:00+01:00 1500 - 3 recorded
the same, the session on past midnight: that day listed once with its part|Europe/Berlin|03-05-2024 36000 7200 10:00:00 2|vkstartx@2024-03-05 23:30:00@b@60;checkpoint@2024-03-05 22:40:00@b@660;vkstopx@2024-03-05 23:30:00@b@3660|03-06-2024 0 1800 11:00:00 1|05.03.2024${R}02:30:00$R 3 $R|3600|-|2024-03-05 - - 7200 - 2 set;2024-03-05 2024-03-05T23:30:00+01:00 2024-03-06T00:00:00+01:00 1800 - 3 recorded;2024-03-06 2024-03-06T00:00:00+01:00 2024-03-06T00:30:00+01:00 1800 - 1 recorded
the same, and a crash: the start after it books onto the listed day|Europe/Berlin|03-05-2024 36000 7200 10:00:00 2|vkstartx@2024-03-05 23:30:00@b@60;checkpoint@2024-03-05 22:40:00@b@660;checkpoint@2024-03-05 22:45:00@b@960;vkstartx@2024-03-06 07:00:00@c@60|03-06-2024 28800 0 10:15:00 1|05.03.2024${R}02:15:00$R 3 $R|-|Sitzung vom 05.03.2024 nicht beendet: bis 23:45:00 gebucht|2024-03-05 - - 7200 - 2 set;2024-03-05 2024-03-05T23:30:00+01:00 2024-03-05T23:45:00+01:00 900 - 3 recovered
a crash after midnight: the notice names both dates|UTC|03-05-2024 0 0 "" 0|vkstartx@2024-03-05 22:00:00@a@100;checkpoint@2024-03-06 01:00:00@a@10900;vkstartx@2024-03-06 08:00:00@b@60|03-06-2024 28800 3600 3:00:00 2|05.03.2024${R}02:00:00$R 1 $R|-|Sitzung vom 05.03.2024 nicht beendet: bis 06.03.2024 01:00:00 gebucht|2024-03-05 2024-03-05T22:00:00+00:00 2024-03-06T00:00:00+00:00 7200 - 1 recovered;2024-03-06 2024-03-06T00:00:00+00:00 2024-03-06T01:00:00+00:00 3600 - 1 recovered
asleep from Friday evening to Monday morning: the sleep halfway between the readings, no weekend|UTC|03-08-2024 0 0 "" 0|vkstartx@2024-03-08 17:00:00@b@1000;checkpoint@2024-03-08 18:00:00@b@4600;vkstopx@2024-03-11 09:00:00@b@231400@UTC@8200|03-11-2024 0 1800 2:00:00 1|08.03.2024${R}01:30:00$R 1 $R|7200|-|2024-03-08 2024-03-08T17:00:00+00:00 2024-03-08T18:30:00+00:00 5400 - 1 recorded;2024-03-11 2024-03-11T08:30:00+00:00 2024-03-11T09:00:00+00:00 1800 - 1 recorded
a session added while one runs, then its end: both pieces on the day, counted there|UTC|03-06-2024 0 0 "" 0|vkstartx@2024-03-06 12:00:00@b@100;velkor add 06.03.2024 08:00:00 09:00:00@2024-03-06 12:30:00@b@1900;vkstopx@2024-03-06 13:00:00@b@3700|03-06-2024 43200 7200 2:00:00 2|-|3600|-|2024-03-06 2024-03-06T08:00:00+00:00 2024-03-06T09:00:00+00:00 3600 - 1 added 1;2024-03-06 2024-03-06T12:00:00+00:00 2024-03-06T13:00:00+00:00 3600 - 2 recorded
a day set while its session runs, which then runs past midnight: the set figure and the session's part|UTC|03-05-2024 0 0 "" 0|vkstartx@2024-03-05 22:00:00@b@100;velkor set 05.03.2024 01:00:00 2@2024-03-05 23:00:00@b@3700;vkstopx@2024-03-06 01:00:00@b@10900|03-06-2024 0 3600 4:00:00 1|05.03.2024${R}03:00:00$R 2 $R|10800|-|2024-03-05 - - 3600 - 1 set 1;2024-03-05 2024-03-05T22:00:00+00:00 2024-03-06T00:00:00+00:00 7200 - 2 recorded;2024-03-06 2024-03-06T00:00:00+00:00 2024-03-06T01:00:00+00:00 3600 - 1 recorded
EOT
echo ok
