#!/usr/bin/env bash
# vkstop in a real terminal: the dialogue keeps date and time with RETURN,
# asks again after a value that is none or lies outside the session, books a
# typed earlier end, and never sets the system clock (strace sees every run).
. "$VK_SOURCE/tests/lib.sh"
command -v strace >/dev/null || { echo "no strace"; exit 77; }
# the leak checker cannot run under strace; faketime's preload comes first
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
S=$VK_BIN/session
new_workdir
# Runs vkstop at a frozen time under strace, which logs the clock calls
# that are system calls (setting one always is). faketime passes a setting
# call on to the real clock, so a faulty vkstop must not reach it: strace
# fails such calls instead of running them, and the capability is gone.
run_vkstop() {  # TIME [PROGRAM THAT RUNS VKSTOP AT TIME]
  tmux_run "setpriv --bounding-set=-sys_time strace -f -qq -o '$WORK/trace' -e trace=%clock,execve \
    -e inject=clock_settime,settimeofday,clock_adjtime,adjtimex:error=EPERM \
    env FAKETIME_DONT_FAKE_MONOTONIC=1 ${2:-faketime -f} '$1' $S/vkstop"
}
no_clock_set() {
  grep -q "execve(\"$S/vkstop\"" "$WORK/trace" || fail "strace did not see vkstop"
  ! grep -E 'settime|settimeofday|adjtime' "$WORK/trace" || fail "vkstop set the clock"
}
same_bytes() { [ "$(printf "$1" | od -c)" = "$(od -c "$2")" ] || { od -c "$2" >&2; fail "$3"; }; }

# RETURN keeps both: the session that ran over midnight ends now
write_state 03-03-1994 29730 3720 123:04:05 2
run_vkstop '1994-03-04 00:30:00'
tmux_wait_for "Aktuelles Datum: Fr 04.03.1994"
[ "$(tmux_screen -S 11 -E 11)" = "           Datum und Uhrzeit mit RETURN bestätigen oder korrigieren!" ] ||
  fail "row 12: '$(tmux_screen -S 11 -E 11)'"
tmux_screen -S 24 -E 24 | grep -q '^                 \*\*\* VEL-KOR 2\.0 \*\*\*' || fail "row 25 banner"
[ "$(tmux_row_attrs 12)" = "$(printf '116 %.0s' $(seq 79))116" ] || fail "row 12 colours: $(tmux_row_attrs 12)"
[ "$(tmux_row_attrs 25)" = "$(printf '71 %.0s' $(seq 79))71" ] || fail "row 25 colours: $(tmux_row_attrs 25)"
tmux_screen -S 15 -E 15 | grep -q '^Aktuelles Datum' || fail "the dialogue does not start at row 16"
tmux_wait_for "Neues Datum für die Buchung (TT.MM.JJJJ):"
tmux_keys 31.02.1994 Enter
tmux_wait_for "Ungültiges Datum"
tmux_keys Enter
tmux_wait_for "Aktuelle Uhrzeit: 00:30:00"
tmux_wait_for "Neue Uhrzeit für die Buchung (HH:MM:SS):"
tmux_keys 25:00 Enter
tmux_wait_for "Ungültige Uhrzeit"
[ -z "$(ls "$WORK" | grep -i vkliste)" ] || fail "the day list was written before the dialogue ended"
tmux_keys Enter
[ "$(tmux_wait_status)" = 0 ] || fail "vkstop: exit status"
same_bytes '03-04-1994\r\n 0 \r\n 1800 \r\n139:18:35\r\n 1 \r\n' "$WORK/VKDATEN.DAX" "state file, all kept"
same_bytes '03.03.1994\r\n16:46:30\r\n 2 \r\n' "$WORK/vkliste.dax" "day list"
[ -z "$(tmux_screen | tr -d ' \n')" ] || { tmux_screen >&2; fail "the end screen is not empty"; }
no_clock_set
tmux -L "$TMUX_SOCK" kill-server

# a typed end: after now and before the start are asked again, an earlier end is booked
rm -f "$WORK/vkliste.dax"
write_state 03-03-1994 29730 3720 123:04:05 2
run_vkstop '1994-03-03 10:00:00'
tmux_wait_for "Neues Datum für die Buchung"
tmux_keys 02.03.1994 Enter
tmux_wait_for "Das Datum liegt vor dem Beginn der Sitzung (03.03.1994)."
tmux_keys 04.03.1994 Enter
tmux_wait_for "Das Datum liegt in der Zukunft (heute: 03.03.1994)."
tmux_keys Enter
tmux_wait_for "Neue Uhrzeit für die Buchung"
tmux_keys 10:30 Enter
tmux_wait_for "Das Ende liegt in der Zukunft (jetzt: 03.03.1994 10:00:00)."
tmux_keys 08:00 Enter
tmux_wait_for "Das Ende liegt vor dem Beginn der Sitzung (03.03.1994 08:15:30)."
tmux_keys 09:00 Enter
[ "$(tmux_wait_status)" = 0 ] || fail "vkstop with a typed end: exit status"
same_bytes '03-03-1994\r\n 29730 \r\n 6390 \r\n123:48:35\r\n 2 \r\n' "$WORK/VKDATEN.DAX" "state file, typed end"
[ -z "$(ls "$WORK" | grep -i vkliste)" ] || fail "a day list appeared"
no_clock_set
tmux -L "$TMUX_SOCK" kill-server

# The clock two hours fast at login, set right five minutes later: a typed
# end is checked against the session's true start (10:00, from its journal),
# not against the 12:00 the state file holds. The clocks since boot are
# faked by our preload, which must come before libfaketime.
write_state 03-06-2024 0 0 "" 0
printf '#!/bin/sh\n# SECONDS-SINCE-BOOT TIME PROGRAM [ARG]\ns=$1 t=$2; shift 2\nexec env LD_PRELOAD="%s:%s" FAKETIME="$t" VK_FAKE_BOOT_ID=b VK_FAKE_BOOTTIME=$s VK_FAKE_MONOTONIC=$s "$@"\n' \
  "$VK_BIN/tests/libvkfakeboot.so" "$VK_FAKETIME_LIB" > "$WORK/at-boot"
chmod +x "$WORK/at-boot"
(cd "$WORK" && ./at-boot 60 '2024-03-06 12:00:00' "$S/vkstartx" </dev/null >/dev/null) || fail "vkstartx"
(cd "$WORK" && ./at-boot 360 '2024-03-06 10:05:00' "$VK_BIN/cli/velkor" checkpoint) || fail "checkpoint"
run_vkstop '2024-03-06 11:00:00' "$WORK/at-boot 3660"
tmux_wait_for "Neues Datum für die Buchung"
tmux_keys Enter
tmux_wait_for "Neue Uhrzeit für die Buchung"
tmux_keys 09:30 Enter
tmux_wait_for "Das Ende liegt vor dem Beginn der Sitzung (06.03.2024 10:00:00)."
tmux_keys 10:30 Enter
[ "$(tmux_wait_status)" = 0 ] || fail "vkstop after the clock was set right: exit status"
same_bytes '03-06-2024\r\n 36000 \r\n 1800 \r\n0:30:00\r\n 1 \r\n' "$WORK/VKDATEN.DAX" \
  "state file, a typed end after the true start"
no_clock_set
echo ok
