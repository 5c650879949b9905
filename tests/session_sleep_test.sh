#!/usr/bin/env bash
# Sleep is not use, and a crash loses minutes, not the session: the built
# session programs and `velkor checkpoint` with the boot id and the two
# clocks since boot faked (a preload of our own, before faketime). Each case
# checks the exit status and the exact bytes of both files.
. "$VK_SOURCE/tests/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
S=$VK_BIN/session
VELKOR=$VK_BIN/cli/velkor
FAKEBOOT=$VK_BIN/tests/libvkfakeboot.so
[ -n "$VK_FAKETIME_LIB" ] || fail "libfaketime not found"
new_workdir
# a logger of our own: what would go to the system journal lands in a file
mkdir "$WORK/bin"
printf '#!/bin/sh\necho "$*" >> "%s/logged"\n' "$WORK" > "$WORK/bin/logger"
chmod +x "$WORK/bin/logger"

# run LOCAL-TIME BOOT-ID BOOTTIME MONOTONIC PROGRAM [ARG]: the exit status in $rc, stderr in $WORK/err
run() {
  rc=0
  (cd "$WORK" && PATH="$WORK/bin:$PATH" LD_PRELOAD="$FAKEBOOT:$VK_FAKETIME_LIB" FAKETIME="@$1" \
    VK_FAKE_BOOT_ID=$2 VK_FAKE_BOOTTIME=$3 VK_FAKE_MONOTONIC=$4 "${@:5}" </dev/null >/dev/null 2>"$WORK/err") || rc=$?
  [ "$rc" = 0 ] || { cat "$WORK/err" >&2; fail "$5 at $1: exit status $rc"; }
}
expect() {  # file, expected bytes (printf format; "-" for no file)
  if [ "$2" = - ]; then
    [ ! -e "$WORK/$1" ] || fail "$1 is there"
  else
    [ "$(od -c < "$WORK/$1")" = "$(printf "$2" | od -c)" ] || { od -c "$WORK/$1" >&2; fail "$1 is not as expected"; }
  fi
}
fresh() { rm -f "$WORK"/VKDATEN.DAX "$WORK"/vkliste.dax "$WORK"/VKLISTE.DAX "$WORK"/VKLAUF.DAX "$WORK/logged"; }

# suspended 23:40 to 01:40 in a session 23:00 to 02:00, checkpoints at 23:30 and 01:50
fresh
write_state 03-03-1994 0 0 "" 0
run '1994-03-03 23:00:00' boot-a 1000 1000 "$S/vkstartx"
run '1994-03-03 23:30:00' boot-a 2800 2800 "$VELKOR" checkpoint
run '1994-03-04 01:50:00' boot-a 11200 4000 "$VELKOR" checkpoint
run '1994-03-04 02:00:00' boot-a 11800 4600 "$S/vkstopx"
expect VKDATEN.DAX '03-04-1994\r\n 0 \r\n 1200 \r\n1:00:00\r\n 1 \r\n'
expect vkliste.dax '03.03.1994\r\n00:40:00\r\n 1 \r\n'
expect VKLAUF.DAX -
run '1994-03-04 02:05:00' boot-a 12100 4900 "$VELKOR" checkpoint
expect VKLAUF.DAX -  # nothing runs: a checkpoint writes nothing

# a weekend suspended, Friday 18:00 to Monday 08:00: Saturday and Sunday get no entry
fresh
write_state 03-04-1994 0 0 1:00:00 0
run '1994-03-04 09:00:00' boot-a 1000 1000 "$S/vkstartx"
run '1994-03-04 17:55:00' boot-a 33100 33100 "$VELKOR" checkpoint
run '1994-03-07 08:05:00' boot-a 256900 33700 "$VELKOR" checkpoint
run '1994-03-07 10:00:00' boot-a 263800 40600 "$S/vkstopx"
expect VKDATEN.DAX '03-07-1994\r\n 0 \r\n 7200 \r\n12:00:00\r\n 1 \r\n'
expect vkliste.dax '04.03.1994\r\n09:00:00\r\n 1 \r\n'

# a crash after a checkpoint at 17:45: the next boot's start books the session up to it
fresh
write_state 03-04-1994 0 0 1:00:00 0
run '1994-03-04 09:00:00' boot-a 1000 1000 "$S/vkstartx"
run '1994-03-04 17:45:00' boot-a 32500 32500 "$VELKOR" checkpoint
run '1994-03-05 08:00:00' boot-b 60 60 "$S/vkstartx"
expect VKDATEN.DAX '03-05-1994\r\n 28800 \r\n 0 \r\n9:45:00\r\n 1 \r\n'
expect VKLISTE.DAX '04.03.1994\r\n08:45:00\r\n 1 \r\n'
line="Sitzung vom 04.03.1994 nicht beendet: bis 17:45:00 gebucht"
[ "$(cat "$WORK/err")" = "$line" ] || fail "stderr: '$(cat "$WORK/err")'"
[ "$(cat "$WORK/logged")" = "-t velkor -- $line" ] || fail "system journal: '$(cat "$WORK/logged")'"
head -1 "$WORK/VKLAUF.DAX" | grep -q '^boot-b' || fail "the new session's journal is not of the new boot"

# the same crash without a checkpoint: the unfinished session counts
# nothing, and that is said too (its time would go without a word)
fresh
write_state 03-04-1994 0 0 1:00:00 0
run '1994-03-04 09:00:00' boot-a 1000 1000 "$S/vkstartx"
run '1994-03-05 08:00:00' boot-b 60 60 "$S/vkstartx"
expect VKDATEN.DAX '03-05-1994\r\n 28800 \r\n 0 \r\n1:00:00\r\n 1 \r\n'
expect VKLISTE.DAX '04.03.1994\r\n00:00:00\r\n 1 \r\n'
line="Sitzung vom 04.03.1994 nicht beendet: ohne Sicherungspunkt nichts gebucht"
[ "$(cat "$WORK/err")" = "$line" ] && [ "$(cat "$WORK/logged")" = "-t velkor -- $line" ] ||
  fail "without a checkpoint: '$(cat "$WORK/err")', logged '$(cat "$WORK/logged" 2>/dev/null)'"
# velkors' status line shows what a session end at that moment books: begun
# at 08:00, an hour asleep since, 09:30 now. The clocks since boot follow the
# faked wall clock (as faketime's own), the slept hour is the slept file's.
fresh
write_state 03-03-1994 0 0 1:00:00 0
echo 0 > "$WORK/slept"
live() {  # LOCAL-TIME COMMAND...: the clocks run from LOCAL-TIME plus the slept seconds
  echo "cd '$WORK' && TZ=UTC LD_PRELOAD='$FAKEBOOT:$VK_FAKETIME_LIB' FAKETIME='$1' FAKETIME_DONT_FAKE_MONOTONIC=1" \
    "VK_FAKE_CLOCKS=wall VK_FAKE_SLEPT_FILE='$WORK/slept' ${*:2}"
}
sh -c "$(live '1994-03-03 08:00:00' "$S/vkstartx") </dev/null >/dev/null" || fail "vkstartx"
echo 3600 > "$WORK/slept"
tmux_start sh -c "$(live '@1994-03-03 08:30:00' "$VK_BIN/main/velkors"); sleep 600"
tmux_wait_for "Aktuell: 00:30:0" 20
tmux_screen | grep -q "Aktuell: 00:30:0\(.\) │  Heute: 00:30:0\1 │  Sitzung: 1  │  Gesamtzeit: 1:30:0\1" ||
  { tmux_screen >&2; fail "status line"; }
sh -c "$(live '1994-03-03 08:30:00' "$S/vkstopx") </dev/null >/dev/null" || fail "vkstopx"
expect VKDATEN.DAX '03-03-1994\r\n 28800 \r\n 1800 \r\n1:30:00\r\n 1 \r\n'
echo ok
