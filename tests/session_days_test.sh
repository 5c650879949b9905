#!/usr/bin/env bash
# A session's real time on the local days it touched, through the built
# programs under faketime: several midnights, the summer-time nights of
# Europe/Berlin, a clock set back past midnight. Each row checks the exit
# status and the exact bytes of the state file and the day list.
. "$VK_SOURCE/tests/lib.sh"
S=$VK_BIN/session
new_workdir

R='\r\n'
# name | TZ | program | state: date start day total count | clock | status |
# state afterwards ("=" unchanged) | day list afterwards ("-" none)
while IFS='|' read -r name tz prog state clock status want_state want_list; do
  [ -n "$name" ] || continue
  rm -f "$WORK"/VKDATEN.DAX "$WORK"/vkliste.dax
  read -r d s t g c <<< "$state"
  [ "$g" = '""' ] && g=
  write_state "$d" "$s" "$t" "$g" "$c"
  before=$(od -c "$WORK/VKDATEN.DAX"); inode=$(stat -c %i "$WORK/VKDATEN.DAX")
  rc=0
  (cd "$WORK" && TZ=$tz faketime "@$clock" "$S/$prog" </dev/null >/dev/null 2>&1) || rc=$?
  [ "$rc" = "$status" ] || fail "$name: exit status $rc"
  if [ "$want_state" = = ]; then
    [ "$(od -c "$WORK/VKDATEN.DAX")" = "$before" ] && [ "$(stat -c %i "$WORK/VKDATEN.DAX")" = "$inode" ] ||
      { od -c "$WORK/VKDATEN.DAX" >&2; fail "$name: the state file was written"; }
  else
    [ "$(od -c "$WORK/VKDATEN.DAX")" = "$(printf "$want_state" | od -c)" ] ||
      { od -c "$WORK/VKDATEN.DAX" >&2; fail "$name: state file"; }
  fi
  list=$(ls "$WORK" | grep -i '^vkliste\.dax$' || true)
  if [ "$want_list" = - ]; then
    [ -z "$list" ] || fail "$name: a day was listed"
  else
    [ -n "$list" ] && [ "$(od -c "$WORK/$list")" = "$(printf "$want_list" | od -c)" ] ||
      { od -c "$WORK/$list" >&2; fail "$name: day list"; }
  fi
done <<EOT
four midnights|UTC|vkstopx|03-01-1994 79200 0 0:00:00 1|1994-03-05 02:00:00|0|03-05-1994$R 0 $R 7200 ${R}76:00:00$R 1 $R|01.03.1994${R}02:00:00$R 1 ${R}02.03.1994${R}24:00:00$R 1 ${R}03.03.1994${R}24:00:00$R 1 ${R}04.03.1994${R}24:00:00$R 1 $R
spring night, 01:30 to 03:30|Europe/Berlin|vkstopx|03-29-2026 5400 100 1:00:00 1|2026-03-29 03:30:00|0|03-29-2026$R 5400 $R 3700 ${R}2:00:00$R 1 $R|-
spring day of 23 hours|Europe/Berlin|vkstopx|03-28-2026 82800 0 "" 1|2026-03-30 01:00:00|0|03-30-2026$R 0 $R 3600 ${R}25:00:00$R 1 $R|28.03.2026${R}01:00:00$R 1 ${R}29.03.2026${R}23:00:00$R 1 $R
autumn night, 01:50 to 02:20 winter time|Europe/Berlin|vkstopx|10-25-2026 6600 0 "" 1|2026-10-25 02:20:00|0|10-25-2026$R 6600 $R 5400 ${R}1:30:00$R 1 $R|-
autumn day of 25 hours|Europe/Berlin|vkstopx|10-24-2026 82800 0 "" 1|2026-10-26 00:00:00|0|10-26-2026$R 0 $R 0 ${R}26:00:00$R 1 $R|24.10.2026${R}01:00:00$R 1 ${R}25.10.2026${R}25:00:00$R 1 $R
a start in the repeated hour after the end|Europe/Berlin|vkstopx|10-25-2026 9000 0 "" 1|2026-10-25 02:20:00|0|10-25-2026$R 9000 $R 3000 ${R}0:50:00$R 1 $R|-
set back: the record dated after today|UTC|vkstopx|03-04-1994 600 900 1:00:00 2|1994-03-03 23:20:00|0|=|-
set back: the end before the start|UTC|vkstopx|03-03-1994 85200 900 1:00:00 2|1994-03-03 23:20:00|0|=|-
set back: a start keeps the future day's date and time|UTC|vkstartx|03-05-1994 30000 3720 5:00:00 2|1994-03-04 08:00:00|0|03-05-1994$R 28800 $R 3720 ${R}5:00:00$R 3 $R|-
the session count stops at its largest value|UTC|vkstartx|03-04-1994 30000 3720 5:00:00 32767|1994-03-04 08:00:00|0|03-04-1994$R 28800 $R 3720 ${R}5:00:00$R 32767 $R|-
EOT
echo ok
