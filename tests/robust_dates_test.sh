#!/usr/bin/env bash
# A state record dated before 01-01-1980 (the first day a DOS clock shows) or
# on a day that never was is damaged: every session program ends at once
# with exit 1 and the damaged-file report, nothing written; velkors shows its
# error screen; velkor says so in one line. None of them may count the days
# back to year 1 (that took minutes and wrote megabytes).
. "$VK_SOURCE/tests/lib.sh"
export LC_ALL=C.UTF-8
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
new_workdir
cp -r "$WORK" "$WORK.data"
trap 'rm -rf "$WORK" "$WORK.data"; [ -n "${TMUX_SOCK:-}" ] && tmux -L "$TMUX_SOCK" kill-server 2>/dev/null || true' EXIT
NOW='2026-03-15 10:00:00'
DATES="01-01-0001 01-01-1901 12-31-1979 00-00-0000 00-03-2026 13-01-2026 03-00-2026 02-30-2026 02-29-2025"

fresh() {  # date
  rm -rf "$WORK" && cp -r "$WORK.data" "$WORK"
  write_state "$1" 36000 3600 10:00:00 1
  printf '%s\r\n' 01.03.2026 02:00:00 ' 1 ' > "$WORK/VKLISTE.DAX"
  BEFORE=$(snapshot)
}
# every file with its time of change and its bytes (the exit status file of tmux_run left out)
snapshot() { (cd "$WORK" && find . -type f ! -name .exit ! -name .vksperre -printf '%p %T@ ' -exec md5sum {} \; | sort); }
unchanged() {  # what ran
  [ "$(snapshot)" = "$BEFORE" ] || fail "$1: a file was written"
}

for d in $DATES; do
  for prog in vkstartx vkstopx; do
    fresh "$d"
    rc=0
    err=$(cd "$WORK" && timeout 10 faketime -f "$NOW" "$VK_BIN/session/$prog" </dev/null 2>&1 >/dev/null) || rc=$?
    [ "$rc" = 1 ] || fail "$prog, $d: exit status $rc"
    [ "$err" = "$prog: Ungültiger Dateiinhalt: VKDATEN.DAX (Fehler 13)" ] || fail "$prog, $d: report '${err:0:200}'"
    unchanged "$prog, $d"
  done

  # the asking programs read the record before they ask
  for prog in vkstart vkstop; do
    fresh "$d"
    tmux_run "timeout --foreground 10 faketime -f '$NOW' '$VK_BIN/session/$prog'"
    [ "$(tmux_wait_status 100)" = 1 ] || fail "$prog, $d: exit status $(cat "$WORK/.exit")"
    tmux_wait_for "Ungültiger Dateiinhalt: VKDATEN.DAX (Fehler 13)" 5
    tmux -L "$TMUX_SOCK" kill-server
    unchanged "$prog, $d"
  done

  fresh "$d"
  rc=0
  err=$(cd "$WORK" && timeout 10 faketime -f "$NOW" "$VK_BIN/cli/velkor" status 2>&1 >/dev/null) || rc=$?
  [ "$rc" = 1 ] || fail "velkor status, $d: exit status $rc"
  [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] && [[ $err == *"VKDATEN.DAX"* ]] || fail "velkor status, $d: '$err'"
done

# velkors: the error screen at once, for the far-off and the impossible kind
for d in 01-01-0001 02-30-2026; do
  fresh "$d"
  tmux_run "timeout --foreground 20 faketime -f '$NOW' '$VK_BIN/main/velkors'"
  tmux_wait_for "DOS-FEHLER:  13  │ INTERNER FEHLER:  2  │" 10
  [ "$(tmux_wait_status 100)" = 1 ] || fail "velkors, $d: exit status $(cat "$WORK/.exit")"
  tmux -L "$TMUX_SOCK" kill-server
  unchanged "velkors, $d"
done

# the first day a DOS clock shows is a day like any other
fresh 01-01-1980
(cd "$WORK" && timeout 10 faketime -f '1980-01-02 00:30:00' "$VK_BIN/session/vkstopx" </dev/null >/dev/null 2>&1) ||
  fail "vkstopx refused a record of 01-01-1980"
printf '%s\r\n' 01.01.1980 15:00:00 ' 1 ' | cmp -s - <(tail -c 27 "$WORK/VKLISTE.DAX") || fail "01-01-1980 not closed"
echo ok
