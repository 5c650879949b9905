#!/usr/bin/env bash
# Faults injected into vkstartx and vkstopx at every write, pwrite,
# ftruncate, fsync, rename, openat, unlink and flock (ENOSPC, EIO, EACCES
# once, or SIGKILL there), also where a session end books its active time
# and a start books a session that never ended: the state file is the old
# or the new record, the day list holds whole entries, the active time goes
# with the booking, the exit status tells which, a run again books nothing
# twice, and the other kind of program run next lists no day twice; then a
# short write at a file size limit.
. "$VK_SOURCE/tests/lib.sh"
fault_script robust_faults.py "a fault run lost something"

# A day list just below a 1 KiB size limit: the entry is written in part,
# the rest refused (SIGXFSZ ignored, so the write fails with EFBIG). The
# session end's change of several files (state, list, session log) is
# stored first, so the booking is made: exit status 0 and a line saying it
# is not finished yet. No program reads the list cut short: under the same
# limit the next one cannot finish the change and fails; without it, it
# finishes it and the list, the state file and the session log agree.
new_workdir
write_state 03-03-1994 29730 3720 123:04:05 2
head -c 1017 /dev/zero | tr '\0' x > "$WORK/vkliste.dax"
printf '\r\n' >> "$WORK/vkliste.dax"
cp "$WORK/vkliste.dax" "$WORK/list.before"
limited() {
  (cd "$WORK" && export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" && trap '' XFSZ && ulimit -f 1 &&
    faketime -f '1994-03-04 00:30:00' "$@" </dev/null >/dev/null 2>"$WORK/err")
}
limited "$VK_BIN/session/vkstopx" || fail "vkstopx failed although its change was stored: $(cat "$WORK/err")"
grep -q "abgeschlossen" "$WORK/err" || fail "vkstopx did not say its change is not finished: $(cat "$WORK/err")"
[ -e "$WORK/VKKORR.NEU" ] || fail "no change left to finish"
rc=0
limited "$VK_BIN/cli/velkor" report --month 1994-03 || rc=$?
[ "$rc" = 1 ] || fail "a report under the same limit read the list cut short (exit $rc)"
(cd "$WORK" && export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" &&
  faketime -f '1994-03-04 00:40:00' "$VK_BIN/cli/velkor" status >/dev/null) || fail "the change was not finished"
[ ! -e "$WORK/VKKORR.NEU" ] || fail "the change is still pending"
[ "$(tail -c 27 "$WORK/vkliste.dax" | od -c | head -1)" = "$(printf '03.03.1994\r\n16:46:30\r\n 2 \r\n' | od -c | head -1)" ] &&
  cmp -s <(head -c 1019 "$WORK/vkliste.dax") "$WORK/list.before" || fail "the list is not the old one and its day"
python3 "$VK_SOURCE/tests/sesslog_check.py" "$WORK" || fail "the session log and the list differ"
echo ok
