#!/usr/bin/env bash
# The keeper (velkor keep, as the user's service runs it) following the
# user's sessions as a stand-in logind on a private bus tells them: a
# session begun with the first login and ended with the last, through two
# overlapping logins, a greeter that does not count, a re-login within a
# second, a session left "closing"; the active time of the logins (one
# locked while the other is used); a resume; the end at SIGTERM; a second
# keeper that leaves at once; a keeper killed mid-session whose session
# the next one books up to its last checkpoint. Real time: the instants
# are checked to the second.
. "$VK_SOURCE/tests/lib.sh"
new_workdir
. "$VK_SOURCE/tests/watch_lib.sh"
start_logind_only
write_state "$(date +%m-%d-%Y)" 0 0 1:00:00 0

# item N of the state file (1 date, 2 start, 3 day total, 5 sessions)
item() { sed -n "${1}p" "$WORK/VKDATEN.DAX" | tr -d '\r '; }
# item N of the journal (7 checkpoints), "" without one
jitem() { [ -e "$WORK/VKLAUF.DAX" ] && sed -n "${1}p" "$WORK/VKLAUF.DAX" | tr -d '\r ' || true; }
wait_until() {  # CONDITION WHAT
  for _ in $(seq 600); do eval "$1" && return; sleep 0.05; done
  fail "$2 (state: $(tr -d '\r' < "$WORK/VKDATEN.DAX" | tr '\n' ' '); keeper: $("$VELKOR" --dir "$WORK" keep --status | tr '\n' ' '))"
}
running() { [ -e "$WORK/VKLAUF.DAX" ]; }
# seconds of the day now, as the state file counts them (TZ=UTC)
now_s() { echo $(( $(date +%s) % 86400 )); }
near() {  # GOT WANT WHAT: to the second, and one more for a busy machine
  local d=$(($1 - $2))
  [ "${d#-}" -le 2 ] || fail "$3: $1, expected $2"
}
keeper() {  # ARGS...: a keeper in the working directory, its pid in K
  (cd "$WORK" && exec "$VELKOR" keep "$@" < /dev/null >> "$WORK/keep.out" 2>&1) &
  K=$!
  at_exit "kill $K 2>/dev/null; wait $K 2>/dev/null"
  wait_until '"$VELKOR" --dir "$WORK" keep --status | grep -q "Prozess $K,"' "the keeper did not start"
}
export PATH="$WORK/bin:$PATH"
mkdir "$WORK/bin"
printf '#!/bin/sh\necho "$*" >> "%s/journal"\n' "$WORK" > "$WORK/bin/logger"
chmod +x "$WORK/bin/logger"

# libsystemd is loaded at run time by the keeper and the watcher alone: a
# status never loads it
readelf -d "$VELKOR" | grep -q 'NEEDED.*libsystemd' && fail "velkor is linked with libsystemd"
(cd "$WORK" && LD_DEBUG=libs "$VELKOR" status 2>&1 > /dev/null) | grep -q 'libsystemd\.so' &&
  fail "velkor status loads libsystemd"
keeper
(cd "$WORK" && LD_DEBUG=libs "$VELKOR" keep --status 2>&1 > /dev/null) | grep -q 'libsystemd\.so' &&
  fail "velkor keep --status loads libsystemd"
grep -q '/libsystemd\.so\.0' "/proc/$K/maps" || fail "the keeper has not loaded libsystemd"
# a second keeper for the directory leaves at once, the first goes on
timeout 10 "$VELKOR" --dir "$WORK" keep < /dev/null || fail "a second keeper: exit status $?"
kill -0 $K || fail "the first keeper ended"
# no login yet: no session
sleep 0.3
running && fail "a session without a login"
[ "$(item 5)" = 0 ] || fail "a session was counted without a login"

# the first login begins the session
t0=$(now_s)
logind new c1
wait_until running "the first login began no session"
near "$(item 2)" "$t0" "the session's start"
# a greeter does not count; a second login overlaps, the first goes: it runs on
logind new g1 x11 greeter
logind new c2 tty
logind gone c1
sleep 0.5
running || fail "the session ended while a login was left"
"$VELKOR" --dir "$WORK" keep --status > "$WORK/status"
grep -q "^Anmeldung: logind-Sitzung c2 (tty, active)$" "$WORK/status" || fail "status: $(cat "$WORK/status")"
grep -q g1 "$WORK/status" && fail "the greeter counted: $(cat "$WORK/status")"
# the last login goes: the session ends at once
t1=$(now_s)
logind gone c2
wait_until '! running' "the last logout ended no session"
[ "$(item 5)" = 1 ] || fail "sessions: $(item 5)"
near "$(item 3)" $((t1 - t0)) "the session's length"
"$VELKOR" --dir "$WORK" status | grep -q '^Keine Sitzung' || fail "status after the logout"

# a re-login within a second: the new login has its session and its keeper
logind new c3
wait_until running "the login before the re-login"
logind gone c3
logind new c4
wait_until '[ "$(item 5)" = 3 ] && running' "the re-login began no session"
wait_until 'tr -d "\r" < "$WORK/VKLAUF.DAX" | grep -qx " $K "' "the new session's active time has no keeper"
"$VELKOR" --dir "$WORK" status | grep -q 'aktiv: 00:00:0' || fail "the new session's active time is unknown"
# a session left closing (a process of it lingers) is over
logind state c4 closing
wait_until '! running' "a closing session kept the session running"

# the active time of each login: one locked while the other is used counts,
# both locked does not
tA=$(date +%s)
logind new c5
logind new c6
wait_until running "no session for two logins"
sleep 1
logind lock c5
sleep 1
asks=$(grep -c ' GetAll ' "$WORK/calls")
tB=$(date +%s)
logind lock c6
wait_until '[ "$(grep -c " GetAll " "$WORK/calls")" -gt $asks ]' "the lock was not asked"
sleep 0.5
[ "$(grep -c ' GetAll ' "$WORK/calls")" = $((asks + 1)) ] || fail "a change of one session was asked more than once"
sleep 1
logind unlock c5
tC=$(date +%s)
sleep 1
logind gone c5
logind gone c6
tD=$(date +%s)
wait_until '! running' "the two logins' session did not end"
active=$(tail -1 "$WORK/VKAKTIV.DAX" | tr -d '\r' | awk '{ split($2, t, ":"); print t[1] * 3600 + t[2] * 60 + t[3] }')
near "$active" $(((tB - tA) + (tD - tC))) "active time of two logins, both locked a while"

# a resume is checkpointed at once (the keeper's turn is 5 minutes)
logind new c7
wait_until running "no session for the resume"
[ "$(jitem 7)" = 0 ] || fail "a checkpoint before its time"
logind sleep
wait_until '[ "$(jitem 7)" = 1 ]' "no checkpoint before the sleep"
logind wake
wait_until '[ "$(jitem 7)" = 2 ]' "no checkpoint after the resume"
# the user's manager stops: the session ends with the keeper
kill -TERM $K
wait $K || fail "the keeper's exit status at its end: $?"
running && fail "the stopped keeper left its session running"
[ "$(item 5)" = 5 ] || fail "sessions: $(item 5)"

# a keeper killed mid-session: the next one books it up to its last checkpoint
keeper --interval 1
wait_until '[ "$(jitem 7)" -ge 2 ] 2>/dev/null' "no checkpoints with a 1 s turn"
kill -KILL $K
wait $K 2>/dev/null || true
sleep 1.5
total_before=$(item 3)
keeper
wait_until '[ "$(item 5)" = 7 ]' "the next keeper began no session"
grep -q "nicht beendet: bis .* gebucht" "$WORK/keep.out" || fail "no word of the killed keeper's session: $(cat "$WORK/keep.out")"
grep -q "nicht beendet" "$WORK/journal" || fail "the system journal was not told"
[ "$(item 3)" -ge $((total_before + 1)) ] || fail "the killed keeper's session was not booked"
logind gone c7
wait_until '! running' "the last logout ended no session"

# a desktop's idle hint within the idle minutes, then no hint more: the
# span ends when they have run out, not at the logout
printf ' 1 \r\n' > "$WORK/vkruhe.dax"
tA=$(date +%s)
logind new c8
wait_until running "no session for the idle desktop"
sleep 1
since=$(($(date +%s) - 57))
logind idle c8 $since
open_since() { tr -d '\r ' < "$WORK/VKLAUF.DAX" | sed -n '/^AKTIV$/{n;n;n;n;n;p}'; }
wait_until '[ "$(open_since)" = -1 ]' "the span waiting for the idle minutes to run out stayed open"
sleep 3
logind gone c8
wait_until '! running' "the idle desktop's logout ended no session"
active=$(tail -1 "$WORK/VKAKTIV.DAX" | tr -d '\r' | awk '{ split($2, t, ":"); print t[1] * 3600 + t[2] * 60 + t[3] }')
near "$active" $((since + 60 - tA)) "active time of a desktop left idle"
rm "$WORK/vkruhe.dax"
echo ok
