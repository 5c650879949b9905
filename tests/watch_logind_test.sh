#!/usr/bin/env bash
# Active time from logind's lock and idle hints, with a stand-in logind on a
# private bus: lock, unlock, idle hint on and off noted one at a time at
# faked instants (velkor watch --once), the status at the end and the
# active time a session end books, byte for byte; then a watcher that
# follows the changes as they come, and the session found by process.
. "$VK_SOURCE/tests/lib.sh"
new_workdir
. "$VK_SOURCE/tests/watch_lib.sh"
start_logind c1
export XDG_SESSION_ID=c1

# a session 10:00 to 11:30 on 03.03.1994, with the default 5 idle minutes:
# in use 10:00-10:20 (locked), 10:30-10:45 (idle since 10:40), 11:00-11:30
write_state 03-03-1994 0 0 1:00:00 0
at '1994-03-03 10:00:00' 1000 1000 "$S/vkstartx"
at '1994-03-03 10:00:00' 1000 1000 "$VELKOR" watch --once
[ "$out" = "Quelle: logind $SESSION; nicht gesperrt; Eingabe jetzt; aktiv" ] || fail "first reading: $out"
hints locked busy 0
at '1994-03-03 10:20:00' 2200 2200 "$VELKOR" watch --once
[ "$out" = "Quelle: logind $SESSION; gesperrt; Eingabe jetzt; nicht aktiv" ] || fail "locked: $out"
hints unlocked busy 0
at '1994-03-03 10:30:00' 2800 2800 "$VELKOR" watch --once
hints unlocked idle "$(epoch '1994-03-03 10:40:00')"
at '1994-03-03 10:50:00' 4000 4000 "$VELKOR" watch --once
[ "$out" = "Quelle: logind $SESSION; nicht gesperrt; letzte Eingabe vor 600 s; nicht aktiv" ] || fail "idle: $out"
at '1994-03-03 10:50:00' 4000 4000 "$VELKOR" status
case $out in *"aktiv: 00:35:00"*) ;; *) fail "status while idle: $out" ;; esac
hints unlocked busy 0
at '1994-03-03 11:00:00' 4600 4600 "$VELKOR" watch --once
at '1994-03-03 11:30:00' 6400 6400 "$VELKOR" status --json
case $out in *'"active_seconds": 3900}'*) ;; *) fail "status before the end: $out" ;; esac
at '1994-03-03 11:30:00' 6400 6400 "$VELKOR" metrics
grep -qx 'velkor_today_active_seconds 3900' <<<"$out" || fail "metrics: $out"
if command -v promtool > /dev/null; then promtool check metrics <<<"$out" || fail "promtool check metrics"; fi
at '1994-03-03 11:30:00' 6400 6400 "$S/vkstopx"
expect VKAKTIV.DAX '03.03.1994 01:05:00\r\n'
expect VKDATEN.DAX '03-03-1994\r\n 36000 \r\n 5400 \r\n2:30:00\r\n 1 \r\n'
at '1994-03-03 11:31:00' 6460 6460 "$VELKOR" status
case $out in *"aktiv: 01:05:00"*) ;; *) fail "status after the end: $out" ;; esac
# a second session of the day adds a line; the readers add them up
at '1994-03-03 12:00:00' 8200 8200 "$S/vkstartx"
at '1994-03-03 12:00:00' 8200 8200 "$VELKOR" watch --once
at '1994-03-03 12:10:00' 8800 8800 "$S/vkstopx"
expect VKAKTIV.DAX '03.03.1994 01:05:00\r\n03.03.1994 00:10:00\r\n'
at '1994-03-03 12:10:00' 8800 8800 "$VELKOR" report --month 1994-03 --format csv
[ "$(tail -1 <<<"$out" | cut -d, -f1-5)" = "1994-03-03,6000,2,true,4500" ] || fail "report: $out"
# with 1 idle minute (vkruhe.dax) the idle hint ends the span a minute after the input
printf ' 1 \r\n' > "$WORK/vkruhe.dax"
at '1994-03-03 13:00:00' 11800 11800 "$S/vkstartx"
at '1994-03-03 13:00:00' 11800 11800 "$VELKOR" watch --once
hints unlocked idle "$(epoch '1994-03-03 13:10:00')"
at '1994-03-03 13:20:00' 13000 13000 "$VELKOR" watch --once
at '1994-03-03 13:30:00' 13600 13600 "$S/vkstopx"
[ "$(tail -1 "$WORK/VKAKTIV.DAX")" = $'03.03.1994 00:11:00\r' ] || fail "one idle minute: $(tail -1 "$WORK/VKAKTIV.DAX")"
rm "$WORK/vkruhe.dax"

# unlocked without input since before the lock (idle since 14:08, locked
# 14:10, unlocked 14:12): nothing after the unlock is active, as --once says
write_state 03-05-1994 0 0 1:00:00 0
hints unlocked busy 0
at '1994-03-05 14:00:00' 30000 30000 "$S/vkstartx"
at '1994-03-05 14:00:00' 30000 30000 "$VELKOR" watch --once
hints locked busy 0
at '1994-03-05 14:10:00' 30600 30600 "$VELKOR" watch --once
hints unlocked busy 0
at '1994-03-05 14:12:00' 30720 30720 "$VELKOR" watch --once
hints unlocked idle "$(epoch '1994-03-05 14:08:00')"
at '1994-03-05 14:13:10' 30790 30790 "$VELKOR" watch --once
[ "$out" = "Quelle: logind $SESSION; nicht gesperrt; letzte Eingabe vor 310 s; nicht aktiv" ] || fail "idle after the unlock: $out"
at '1994-03-05 14:30:00' 31800 31800 "$VELKOR" status
case $out in *"aktiv: 00:10:00"*) ;; *) fail "status idle after the unlock: $out" ;; esac
at '1994-03-05 14:30:00' 31800 31800 "$S/vkstopx"
[ "$(tail -1 "$WORK/VKAKTIV.DAX")" = $'05.03.1994 00:10:00\r' ] || fail "idle after the unlock: $(tail -1 "$WORK/VKAKTIV.DAX")"

# a session without a watcher books no active time: it stays unknown
write_state 03-04-1994 0 0 1:00:00 0
at '1994-03-04 09:00:00' 20000 20000 "$S/vkstartx"
at '1994-03-04 09:30:00' 21800 21800 "$S/vkstopx"
at '1994-03-04 09:30:00' 21800 21800 "$VELKOR" status
case $out in *"aktiv: unbekannt"*) ;; *) fail "without a watcher: $out" ;; esac
grep -q 04.03.1994 "$WORK/VKAKTIV.DAX" && fail "a day without a watcher was booked"

# the watcher itself: it sleeps until a hint changes and notes the change at once
hints unlocked busy 0
write_state "$(date +%m-%d-%Y)" 0 0 1:00:00 0
(cd "$WORK" && "$S/vkstartx" < /dev/null) || fail "vkstartx"
(cd "$WORK" && exec "$VELKOR" watch < /dev/null 2> "$WORK/watch.err") &
watcher=$!
# its last note (on TERM) comes before the directory goes
at_exit "kill $watcher 2>/dev/null; wait $watcher 2>/dev/null"
# open_since: the active-time section's item after the lock (or "" while there is none)
open_since() { tr -d '\r' < "$WORK/VKLAUF.DAX" | sed -n '/^AKTIV$/{n;n;n;n;n;p}'; }
wait_for() {  # a shell condition, what it means
  for _ in $(seq 600); do eval "$1" && return; sleep 0.05; done
  fail "$2: $(tr -d '\r' < "$WORK/VKLAUF.DAX" | tr '\n' ' ')"
}
wait_for '[ -n "$(open_since)" ] && [ "$(open_since)" != " -1 " ]' "the watcher noted no open span"
grep -qx " $watcher " <(tr -d '\r' < "$WORK/VKLAUF.DAX") || fail "the watcher did not sign the journal"
# idle minutes changed while it runs count from its next reading: an input
# two minutes ago is use with 5 of them, over with 1
printf ' 1 \r\n' > "$WORK/vkruhe.dax"
hints unlocked idle "$(($(date +%s) - 120))"
wait_for '[ "$(open_since)" = "-1 " ]' "the idle minutes changed meanwhile were not taken"
# an idle hint within the idle minutes: no later hint comes, yet the span
# ends when they have run out, not at the next event
hints unlocked busy 0
wait_for '[ "$(open_since)" != "-1 " ]' "the input before the idle hint was not noted"
since=$(($(date +%s) - 57))
hints unlocked idle $since
wait_for '[ "$(open_since)" = "-1 " ]' "the span waiting for the idle minutes to run out stayed open"
# the last span's end: the line before the check sum
last_end=$(tr -d '\r ' < "$WORK/VKLAUF.DAX" | tail -2 | head -1)
[ "$last_end" = $((since + 60)) ] || fail "the span ended at $last_end, not a minute after the input at $since"
rm "$WORK/vkruhe.dax"
hints unlocked busy 0
wait_for '[ "$(open_since)" != "-1 " ]' "the input after the idle time was not noted"
hints locked busy 0
wait_for '[ "$(open_since)" = "-1 " ]' "the lock was not noted"
hints unlocked busy 0
wait_for '[ "$(open_since)" != "-1 " ]' "the unlock was not noted"
# idle since before the lock, no input since the unlock: the watcher ends the
# span the unlock began, as --once on the same hints says "nicht aktiv"
hints unlocked idle $(( $(date +%s) - 310 ))
wait_for '[ "$(open_since)" = "-1 " ]' "idle since before the lock, the span after the unlock goes on"
(cd "$WORK" && "$VELKOR" watch --once < /dev/null > "$WORK/out") || fail "--once beside the watcher"
grep -q '; nicht aktiv$' "$WORK/out" || fail "--once beside the watcher: $(cat "$WORK/out")"
hints unlocked busy 0
wait_for '[ "$(open_since)" != "-1 " ]' "input after the idle hint was not noted"
# a second watcher leaves the journal to the first one
(cd "$WORK" && timeout 10 "$VELKOR" watch < /dev/null) || fail "a second watcher failed"
kill -0 $watcher || fail "the first watcher ended"
kill -TERM $watcher
wait $watcher || fail "the watcher's exit status after TERM: $?"
[ "$(open_since)" = "-1 " ] || fail "the stopped watcher left its span open"
(cd "$WORK" && "$S/vkstopx" < /dev/null) || fail "vkstopx"

# without XDG_SESSION_ID the session is the one of the process
unset XDG_SESSION_ID
(cd "$WORK" && "$VELKOR" watch --once < /dev/null > "$WORK/out" 2>&1) && fail "a session found without a way to ask"
mock AddMethod "'org.freedesktop.login1.Manager'" "'GetSessionByPID'" "'u'" "'o'" "'ret = \"$SESSION\"'"
(cd "$WORK" && "$S/vkstartx" < /dev/null && "$VELKOR" watch --once < /dev/null > "$WORK/out") || fail "by process: $(cat "$WORK/out")"
grep -q "^Quelle: logind $SESSION;" "$WORK/out" || fail "by process: $(cat "$WORK/out")"
echo ok
