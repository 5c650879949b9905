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
# the rest refused (SIGXFSZ ignored, so the write fails with EFBIG). The list
# must be as before, the record old, the status a failure.
new_workdir
write_state 03-03-1994 29730 3720 123:04:05 2
head -c 1017 /dev/zero | tr '\0' x > "$WORK/vkliste.dax"
printf '\r\n' >> "$WORK/vkliste.dax"
cp "$WORK/vkliste.dax" "$WORK/list.before"
cp "$WORK/VKDATEN.DAX" "$WORK/state.before"
rc=0
(cd "$WORK" && export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" && trap '' XFSZ && ulimit -f 1 &&
  faketime -f '1994-03-04 00:30:00' "$VK_BIN/session/vkstopx" </dev/null >/dev/null 2>&1) || rc=$?
[ "$rc" != 0 ] || fail "vkstopx reported success although the day list could not grow"
cmp -s "$WORK/vkliste.dax" "$WORK/list.before" || fail "a piece of an entry was left in the day list"
cmp -s "$WORK/VKDATEN.DAX" "$WORK/state.before" || fail "the record changed although its day was not closed"
echo ok
