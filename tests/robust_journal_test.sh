#!/usr/bin/env bash
# A journal that is there but cannot be read (no read permission for a user
# without override rights, an I/O error): velkor status, report and metrics
# end with exit 1 and one line instead of telling no session; a session
# program keeps the journal byte for byte, says so once on stderr and to the
# system journal, and counts the session as the state file says; a
# checkpoint that cannot read the boot id writes nothing.
. "$VK_SOURCE/tests/lib.sh"
export LC_ALL=C.UTF-8
command -v setpriv >/dev/null || { echo "no setpriv"; exit 77; }
command -v strace >/dev/null || { echo "no strace"; exit 77; }
if grep -q '^VK_SANITIZE:BOOL=ON' "$VK_BIN/CMakeCache.txt" 2>/dev/null; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
fi
new_workdir
LOGDIR=$(mktemp -d)
trap 'rm -rf "$WORK" "$LOGDIR"' EXIT
# logger stands in: the session programs find it on PATH
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s/logged"\n' "$LOGDIR" > "$LOGDIR/logger"
chmod 755 "$LOGDIR/logger"
chmod 755 "$LOGDIR"
NOBODY=(setpriv --reuid=65534 --regid=65534 --clear-groups)
[ "$(${NOBODY[@]} id -u 2>/dev/null)" = 65534 ] || { echo "cannot run as another user"; exit 77; }
chown 65534:65534 "$WORK" "$LOGDIR"
# the user first: the fake clock's library keeps files of its own, which must be that user's
as_user() { (cd "$WORK" && PATH="$LOGDIR:$PATH" "${NOBODY[@]}" faketime -f '2026-03-15 12:00:00' "$@"); }

# a session begun at 09:00 with its journal, then unreadable for its user
write_state 03-15-2026 32400 3600 10:00:00 1
chown 65534:65534 "$WORK/VKDATEN.DAX"
(cd "$WORK" && "${NOBODY[@]}" faketime -f "2026-03-15 09:00:00" "$VK_BIN/session/vkstartx" </dev/null >/dev/null) ||
  fail "vkstartx did not begin the session"
[ -f "$WORK/VKLAUF.DAX" ] || fail "no journal written"
chmod 000 "$WORK/VKLAUF.DAX"
cp -p "$WORK/VKLAUF.DAX" "$LOGDIR/journal.before"

for sub in status "report --month 2026-03" metrics; do
  rc=0
  # shellcheck disable=SC2086
  err=$(as_user "$VK_BIN/cli/velkor" $sub 2>&1 >/dev/null) || rc=$?
  [ "$rc" = 1 ] || fail "velkor $sub: exit status $rc with a journal it cannot read"
  [ "$err" = "velkor: Zugriff verweigert: VKLAUF.DAX (Fehler 70)" ] || fail "velkor $sub said: $err"
done

# vkstopx: the session counts as the state file says, the journal stays
rc=0
err=$(as_user "$VK_BIN/session/vkstopx" 2>&1 </dev/null >/dev/null) || rc=$?
[ "$rc" = 0 ] || fail "vkstopx: exit status $rc"
line="VKLAUF.DAX nicht lesbar: Zugriff verweigert (Fehler 70); bleibt unverändert, die Sitzung zählt nach VKDATEN.DAX"
[ "$err" = "$line" ] || fail "vkstopx said: $err"
[ "$(cat "$LOGDIR/logged")" = "-t velkor -- $line" ] || fail "system journal got: $(cat "$LOGDIR/logged")"
cmp -s "$WORK/VKLAUF.DAX" "$LOGDIR/journal.before" && [ "$(stat -c %a "$WORK/VKLAUF.DAX")" = 0 ] ||
  fail "the journal was changed"
printf '03-15-2026\r\n 32400 \r\n 14400 \r\n13:00:00\r\n 2 \r\n' | cmp -s - "$WORK/VKDATEN.DAX" ||
  fail "the session was not counted by the state file: $(od -c "$WORK/VKDATEN.DAX")"

# the next session sets the old one's journal aside and gets its own: once
# the permission is repaired, the old journal does not come back
rm "$LOGDIR/logged"
rc=0
err=$(cd "$WORK" && PATH="$LOGDIR:$PATH" "${NOBODY[@]}" faketime -f '2026-03-15 13:00:00' "$VK_BIN/session/vkstartx" \
  2>&1 </dev/null >/dev/null) || rc=$?
line="VKLAUF.DAX nicht lesbar: Zugriff verweigert (Fehler 70); als VKLAUF.DEF beiseitegelegt, die Sitzung zählt nach VKDATEN.DAX"
[ "$rc" = 0 ] && [ "$err" = "$line" ] || fail "vkstartx after it: exit $rc, '$err'"
cmp -s "$WORK/VKLAUF.DEF" "$LOGDIR/journal.before" || fail "the old journal was not kept aside as it was"
chmod 644 "$WORK/VKLAUF.DEF"
out=$(as_user "$VK_BIN/cli/velkor" status) || fail "velkor status in the new session: exit $?"
[[ $out == "Aktuell: 00:00:00 "* ]] || fail "velkor status does not tell the new session: $out"
chown -R 0:0 "$WORK"

# an I/O error reading the journal: the same, for root too
chmod 644 "$WORK/VKLAUF.DAX"
write_state 03-15-2026 32400 3600 10:00:00 1
(cd "$WORK" && faketime -f '2026-03-15 09:00:00' "$VK_BIN/session/vkstartx" </dev/null >/dev/null 2>&1)
cp "$WORK/VKLAUF.DAX" "$LOGDIR/journal.before"
eio() { (cd "$WORK" && PATH="$LOGDIR:$PATH" strace -f -qq -o /dev/null -P "$WORK/VKLAUF.DAX" -e trace=read \
  -e inject=read:error=EIO -E LD_PRELOAD="$VK_FAKETIME_LIB" \
  -E FAKETIME='2026-03-15 12:00:00' "$@"); }
rc=0
err=$(eio "$VK_BIN/cli/velkor" status 2>&1 >/dev/null) || rc=$?
[ "$rc" = 1 ] && [ "$err" = "velkor: Ein-/Ausgabefehler am Gerät: VKLAUF.DAX (Fehler 57)" ] ||
  fail "velkor status under EIO: exit $rc, '$err'"
rc=0
err=$(eio "$VK_BIN/session/vkstartx" 2>&1 </dev/null >/dev/null) || rc=$?
[ "$rc" = 0 ] && [[ $err == "VKLAUF.DAX nicht lesbar: Ein-/Ausgabefehler am Gerät (Fehler 57)"* ]] ||
  fail "vkstartx under EIO: exit $rc, '$err'"
cmp -s "$WORK/VKLAUF.DEF" "$LOGDIR/journal.before" || fail "vkstartx did not keep the journal it could not read"
[ -s "$WORK/VKLAUF.DAX" ] || fail "the new session got no journal"

# a checkpoint without the boot id writes nothing
write_state 03-15-2026 32400 3600 10:00:00 1
(cd "$WORK" && faketime -f '2026-03-15 09:00:00' "$VK_BIN/session/vkstartx" </dev/null >/dev/null 2>&1)
cp "$WORK/VKLAUF.DAX" "$LOGDIR/journal.before"
rc=0
err=$(cd "$WORK" && strace -f -qq -o /dev/null -P /proc/sys/kernel/random/boot_id -e trace=openat,open \
  -e inject=openat:error=EIO "$VK_BIN/cli/velkor" checkpoint 2>&1) || rc=$?
[ "$rc" = 1 ] || fail "velkor checkpoint without the boot id: exit $rc, '$err'"
cmp -s "$WORK/VKLAUF.DAX" "$LOGDIR/journal.before" || fail "a checkpoint wrote a journal without the boot id"
echo ok
