#!/usr/bin/env bash
# A table of damages and what each program says and writes: a journal that
# is garbage, empty, cut, bit-flipped or has its start changed (set aside
# as VKLAUF.DEF, a second one beside it as VKLAUF.DE1, and said once, the
# session counted by the state file, velkor status and metrics refuse); a pending change VKKORR.NEU with a
# damaged name, a foreign name, a path, a wrong length, a changed byte or
# cut (kept as it is, nothing applied, every program refuses); and a boot
# id that cannot be read (said, the session booked by the state file, a
# crash still booked up to its checkpoint, a correction keeps the journal
# in step, checkpoint and watch note nothing).
. "$VK_SOURCE/tests/lib.sh"
export LC_ALL=C.UTF-8
command -v strace >/dev/null || { echo "no strace"; exit 77; }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
S=$VK_BIN/session
V=$VK_BIN/cli/velkor
FAKEBOOT=$VK_BIN/tests/libvkfakeboot.so
new_workdir
LOGDIR=$(mktemp -d)
at_exit "rm -rf '$LOGDIR'"
# logger stands in: the programs find it on PATH
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s/logged"\n' "$LOGDIR" > "$LOGDIR/logger"
chmod 755 "$LOGDIR/logger"

# at HH:MM:SS PROGRAM ARGS...: run on 15.03.2026 in boot a (booted 08:00),
# without a terminal; exit status in rc, standard error in err
at() {
  local secs=$(( $(date -u -d "2026-03-15 $1" +%s) - $(date -u -d "2026-03-15 08:00:00" +%s) ))
  rc=0
  err=$(cd "$WORK" && PATH="$LOGDIR:$PATH" LD_PRELOAD="$FAKEBOOT:$VK_FAKETIME_LIB" FAKETIME="@2026-03-15 $1" \
    VK_FAKE_BOOT_ID=boot-a VK_FAKE_BOOTTIME=$secs VK_FAKE_MONOTONIC=$secs "${@:2}" 2>&1 </dev/null >"$LOGDIR/out") ||
    rc=$?
}
# the same with the boot id unreadable (an I/O error at its open)
noboot() {
  local secs=$(( $(date -u -d "2026-03-15 $1" +%s) - $(date -u -d "2026-03-15 08:00:00" +%s) ))
  rc=0
  err=$(cd "$WORK" && PATH="$LOGDIR:$PATH" strace -f -qq -o /dev/null -P /proc/sys/kernel/random/boot_id \
    -e trace=openat -e inject=openat:error=EIO -E LD_PRELOAD="$FAKEBOOT:$VK_FAKETIME_LIB" \
    -E FAKETIME="@2026-03-15 $1" -E VK_FAKE_BOOTTIME=$secs -E VK_FAKE_MONOTONIC=$secs "${@:2}" \
    2>&1 </dev/null >"$LOGDIR/out") || rc=$?
}
state_is() { printf '%s\r\n %s \r\n %s \r\n%s\r\n %s \r\n' "$@" | cmp -s - "$WORK/VKDATEN.DAX"; }
# every file of the directory and its bytes (the lock file and a killed program's temporaries left out)
snapshot() { (cd "$WORK" && find . -type f ! -name '.*' -exec md5sum {} + | sort); }
# a session begun at 09:00 with its journal
begin() {
  rm -f "$WORK"/VKLAUF.* "$WORK"/VKKORR.* "$WORK/VKLISTE.DAX" "$LOGDIR/logged"
  write_state 03-15-2026 30000 3600 10:00:00 1
  at 09:00:00 "$S/vkstartx"
  [ "$rc" = 0 ] && [ -s "$WORK/VKLAUF.DAX" ] || fail "the session did not begin: $err"
}
journal_of_state() {  # the journal's lines 2 to 6 are the state record
  [ "$(tr -d '\r' < "$WORK/VKLAUF.DAX" | sed -n 2,6p)" = "$(tr -d '\r' < "$WORK/VKDATEN.DAX")" ]
}

damage_journal() {  # how
  /usr/bin/python3 - "$1" "$WORK/VKLAUF.DAX" <<'PY'
import sys
how, path = sys.argv[1:]
b = open(path, "rb").read()
if how == "garbage": b = b"\x00\xff garbage \x1a\r\n"
elif how == "empty": b = b""
elif how == "cut": b = b[: len(b) // 2]
elif how == "flip": b = b[:20] + bytes([b[20] ^ 0x01]) + b[21:]
elif how == "start":  # two hours earlier: it would book 5 h instead of 3 h
    lines = b.split(b"\r\n")
    lines[7] = b" %d " % (int(lines[7]) - 7200)
    b = b"\r\n".join(lines)
open(path, "wb").write(b)
PY
}

# --- a damaged journal ---------------------------------------------------
# damage | its name | its code; program | exit | what it says | the files after it
while IFS='|' read -r how what code; do
  while IFS='|' read -r prog want said check; do
    begin
    damage_journal "$how"
    cp "$WORK/VKLAUF.DAX" "$LOGDIR/damaged"
    eval "at 12:00:00 $prog"
    said=${said//\{what\}/$what}
    said=${said//\{code\}/$code}
    [ "$rc" = "$want" ] && [ "$err" = "$said" ] || fail "journal $how, $prog: exit $rc, '$err' (want $want, '$said')"
    eval "$check" || fail "journal $how, $prog: the files: $(ls "$WORK" | tr '\n' ' ')"
    if [ "$want" = 0 ]; then
      [ "$(cat "$LOGDIR/logged")" = "-t velkor -- $said" ] || fail "journal $how, $prog: logged $(cat "$LOGDIR/logged")"
    fi
  done <<'PROGRAMS'
"$S/vkstopx"|0|VKLAUF.DAX beschädigt ({what}); als VKLAUF.DEF beiseitegelegt, die Sitzung zählt nach VKDATEN.DAX|cmp -s "$WORK/VKLAUF.DEF" "$LOGDIR/damaged" && [ ! -e "$WORK/VKLAUF.DAX" ] && state_is 03-15-2026 32400 14400 13:00:00 2
"$S/vkstartx"|0|VKLAUF.DAX beschädigt ({what}); als VKLAUF.DEF beiseitegelegt, die Sitzung zählt nach VKDATEN.DAX|cmp -s "$WORK/VKLAUF.DEF" "$LOGDIR/damaged" && state_is 03-15-2026 43200 3600 10:00:00 3 && journal_of_state
"$V" checkpoint|0|VKLAUF.DAX beschädigt ({what}); als VKLAUF.DEF beiseitegelegt, die Sitzung zählt nach VKDATEN.DAX|cmp -s "$WORK/VKLAUF.DEF" "$LOGDIR/damaged" && journal_of_state && at 12:00:00 "$V" status && grep -q '^Aktuell: 03:00:00 ' "$LOGDIR/out"
"$V" status|1|velkor: {what}: VKLAUF.DAX (Fehler {code})|cmp -s "$WORK/VKLAUF.DAX" "$LOGDIR/damaged" && [ ! -e "$WORK/VKLAUF.DEF" ]
"$V" metrics|1|velkor: {what}: VKLAUF.DAX (Fehler {code})|cmp -s "$WORK/VKLAUF.DAX" "$LOGDIR/damaged" && [ ! -s "$LOGDIR/out" ]
PROGRAMS
done <<'DAMAGES'
garbage|Ungültiger Dateiinhalt|13
empty|Eingabe nach Dateiende|62
cut|Ungültiger Dateiinhalt|13
flip|Ungültiger Dateiinhalt|13
start|Ungültiger Dateiinhalt|13
DAMAGES
# said once: the next program finds nothing left to say
begin
damage_journal garbage
at 12:00:00 "$S/vkstopx"
at 12:30:00 "$S/vkstartx"
[ "$rc" = 0 ] && [ -z "$err" ] && [ "$(wc -l < "$LOGDIR/logged")" = 1 ] || fail "said twice: '$err'"
# a second damaged journal leaves the first where it was and goes to the
# next name, which the line names
cp "$WORK/VKLAUF.DEF" "$LOGDIR/first"
damage_journal flip
cp "$WORK/VKLAUF.DAX" "$LOGDIR/damaged"
at 13:00:00 "$S/vkstopx"
said="VKLAUF.DAX beschädigt (Ungültiger Dateiinhalt); als VKLAUF.DE1 beiseitegelegt, die Sitzung zählt nach VKDATEN.DAX"
[ "$rc" = 0 ] && [ "$err" = "$said" ] || fail "a second damaged journal: exit $rc, '$err'"
cmp -s "$WORK/VKLAUF.DEF" "$LOGDIR/first" && cmp -s "$WORK/VKLAUF.DE1" "$LOGDIR/damaged" ||
  fail "a second damaged journal: the first one was not kept ($(ls "$WORK" | tr '\n' ' '))"

# --- a journal from before the check sum -------------------------------------
# The session that runs while the programs are upgraded: its journal, with a
# checkpoint at 10:00 and the watcher's span from 09:00 to 11:30, as the
# earlier version wrote it (no check sum line), is no damage.
old_journal() {
  begin
  rm -f "$WORK/VKAKTIV.DAX"
  at 10:00:00 "$V" checkpoint
  /usr/bin/python3 - "$WORK/VKLAUF.DAX" "$(date -u -d '2026-03-15 09:00:00' +%s)" <<'PY'
import sys
path, nine = sys.argv[1], int(sys.argv[2])
b = open(path, "rb").read()
b = b[: b.rindex(b"PRUEFSUMME ")]
items = [b"AKTIV", b"boot-a", b" 0 ", b" %d " % (nine + 9000), b"-1 ", b"-1 ", b" 1 ", b" %d " % nine, b" %d " % (nine + 9000)]
open(path, "wb").write(b + b"".join(i + b"\r\n" for i in items))
PY
}
while IFS='|' read -r prog said check; do
  old_journal
  eval "at 12:00:00 $prog"
  [ "$rc" = 0 ] && [ "$err" = "$said" ] || fail "journal of the earlier version, $prog: exit $rc, '$err'"
  eval "$check" || fail "journal of the earlier version, $prog: the files: $(ls "$WORK" | tr '\n' ' ')"
  [ ! -e "$WORK/VKLAUF.DEF" ] || fail "journal of the earlier version, $prog: set aside"
done <<'PROGRAMS'
"$V" status||grep -q '^Aktuell: 03:00:00  Heute: 04:00:00  aktiv: 02:30:00 ' "$LOGDIR/out"
"$S/vkstopx"||state_is 03-15-2026 32400 14400 13:00:00 2 && [ "$(cat "$WORK/VKAKTIV.DAX")" = $'15.03.2026 02:30:00\r' ]
"$S/vkstartx"|Sitzung vom 15.03.2026 nicht beendet: bis 10:00:00 gebucht|state_is 03-15-2026 43200 7200 11:00:00 3 && journal_of_state
"$V" checkpoint||grep -q '^PRUEFSUMME ' "$WORK/VKLAUF.DAX" && at 12:00:00 "$V" status && grep -q '^Aktuell: 03:00:00 .* aktiv: 02:30:00 ' "$LOGDIR/out"
PROGRAMS
rm -f "$WORK/VKAKTIV.DAX"

# --- a damaged pending change ----------------------------------------------
# A correction killed once its change is stored (at the first replace after
# it), then the change damaged: the check sum made again where the damage
# is one the check sum alone would not tell.
damage_pending() {  # how
  /usr/bin/python3 - "$1" "$WORK/VKKORR.NEU" <<'PY'
import sys, zlib
how, path = sys.argv[1:]
b = open(path, "rb").read()
body = b[: b.rindex(b"PRUEFSUMME ")]
def checked(body):
    return body + b"PRUEFSUMME %08X\r\n" % zlib.crc32(body)
lines = body.split(b"\r\n")
if how == "name": out = checked(body.replace(b"VKDATEN.DAX\r\n", b"VKDATEN.DAY\r\n", 1))
elif how == "printer": out = checked(body.replace(b"VKDATEN.DAX\r\n", b"vkprint.dax\r\n", 1))
elif how == "path": out = checked(body.replace(b"VKLAUF.DAX\r\n", b"../LAUF.DAX\r\n", 1))
elif how == "length":  # the first file's size one more
    lines[4] = b" %d " % (int(lines[4]) + 1)
    out = checked(b"\r\n".join(lines))
elif how == "byte": out = b[:60] + bytes([b[60] ^ 0x10]) + b[61:]
elif how == "cut": out = b[: len(b) // 2]
elif how == "past":  # an append beyond the end of its file
    lines[1] = b" %d " % (int(lines[1]) + 1)
    out = checked(b"\r\n".join(lines) + b"VKAKTIV.DAX\r\n 99 \r\n 2 \r\nx\n")
open(path, "wb").write(out)
PY
}
while read -r how; do
  while IFS='|' read -r prog said; do
    begin
    # the shell's word of the kill goes too
    { (cd "$WORK" && strace -f -qq -o /dev/null -e trace=rename -e inject=rename:signal=SIGKILL:when=2 \
      -E LD_PRELOAD="$FAKEBOOT:$VK_FAKETIME_LIB" -E FAKETIME="@2026-03-15 11:00:00" -E VK_FAKE_BOOT_ID=boot-a \
      -E VK_FAKE_BOOTTIME=10800 -E VK_FAKE_MONOTONIC=10800 "$V" add 14.03.2026 08:00:00 09:00:00 >/dev/null 2>&1); } \
      2>/dev/null || true
    [ -s "$WORK/VKKORR.NEU" ] || fail "pending $how: the killed correction left no change"
    damage_pending "$how"
    before=$(snapshot)
    eval "at 12:00:00 $prog"
    [ "$rc" = 1 ] && [ "$err" = "$said: Ungültiger Dateiinhalt: VKKORR.NEU (Fehler 13)" ] ||
      fail "pending $how, $prog: exit $rc, '$err'"
    [ "$(snapshot)" = "$before" ] || fail "pending $how, $prog: something was written or applied"
  done <<'PROGRAMS'
"$S/vkstopx"|vkstopx
"$S/vkstartx"|vkstartx
"$V" status|velkor
"$V" add 13.03.2026 08:00:00 09:00:00|velkor
"$V" checkpoint|velkor
PROGRAMS
done <<'DAMAGES'
name
printer
path
length
byte
cut
past
DAMAGES
# the same change undamaged is finished by the next program
begin
{ (cd "$WORK" && strace -f -qq -o /dev/null -e trace=rename -e inject=rename:signal=SIGKILL:when=2 \
  -E LD_PRELOAD="$FAKEBOOT:$VK_FAKETIME_LIB" -E FAKETIME="@2026-03-15 11:00:00" -E VK_FAKE_BOOT_ID=boot-a \
  -E VK_FAKE_BOOTTIME=10800 -E VK_FAKE_MONOTONIC=10800 "$V" add 14.03.2026 08:00:00 09:00:00 >/dev/null 2>&1); } \
  2>/dev/null || true
at 12:00:00 "$V" status
[ "$rc" = 0 ] && [ ! -e "$WORK/VKKORR.NEU" ] && grep -q '| add 14.03.2026 08:00:00 09:00:00 |' "$WORK/VKKORR.DAX" ||
  fail "the undamaged change was not finished: exit $rc, '$err'"

# --- a boot id that cannot be read -------------------------------------------
# A session begun at 09:00 and checked at 10:00; at 12:00 the boot id cannot
# be read. program | exit | what it says | the files after it
bootline="Boot-ID nicht lesbar: Ein-/Ausgabefehler am Gerät: /proc/sys/kernel/random/boot_id (Fehler 57); die Sitzung zählt nach VKDATEN.DAX"
while IFS='|' read -r prog want said check; do
  begin
  at 10:00:00 "$V" checkpoint
  cp "$WORK/VKLAUF.DAX" "$LOGDIR/journal"
  eval "noboot 12:00:00 $prog"
  said=${said//\{boot\}/$bootline}
  [ "$rc" = "$want" ] && [ "$err" = "$(printf '%b' "$said")" ] ||
    fail "no boot id, $prog: exit $rc, '$err' (want $want, '$(printf '%b' "$said")')"
  eval "$check" || fail "no boot id, $prog: the files: $(od -c "$WORK/VKDATEN.DAX" | head -3)"
done <<'PROGRAMS'
"$S/vkstopx"|0|{boot}|state_is 03-15-2026 32400 14400 13:00:00 2 && [ ! -e "$WORK/VKLAUF.DAX" ]
"$S/vkstartx"|0|Sitzung vom 15.03.2026 nicht beendet: bis 10:00:00 gebucht\n{boot}|state_is 03-15-2026 43200 7200 11:00:00 3 && cmp -s "$WORK/VKLAUF.DAX" "$LOGDIR/journal"
"$V" remove 15.03.2026|0||state_is 03-15-2026 32400 0 9:00:00 1 && journal_of_state && at 12:00:00 "$V" status && grep -q '^Aktuell: 03:00:00 ' "$LOGDIR/out"
"$V" checkpoint|1|velkor checkpoint: Ein-/Ausgabefehler am Gerät: /proc/sys/kernel/random/boot_id (Fehler 57)|cmp -s "$WORK/VKLAUF.DAX" "$LOGDIR/journal"
"$V" status|1|velkor: Ein-/Ausgabefehler am Gerät: /proc/sys/kernel/random/boot_id (Fehler 57): die laufende Sitzung ist nicht zu zählen|[ ! -s "$LOGDIR/out" ]
PROGRAMS
# velkor watch --once on a terminal of the test's own notes nothing without the boot id
begin
cp "$WORK/VKLAUF.DAX" "$LOGDIR/journal"
/usr/bin/python3 - "$V" "$WORK" "$FAKEBOOT:$VK_FAKETIME_LIB" <<'PY' || fail "velkor watch --once without the boot id"
import os, subprocess, sys
velkor, work, preload = sys.argv[1:]
master, slave = os.openpty()
done = subprocess.run(["strace", "-f", "-qq", "-o", "/dev/null", "-P", "/proc/sys/kernel/random/boot_id",
                       "-e", "trace=openat", "-e", "inject=openat:error=EIO", "-E", "LD_PRELOAD=" + preload,
                       "-E", "FAKETIME=@2026-03-15 12:00:00", "-E", "VK_FAKE_BOOTTIME=14400",
                       "-E", "VK_FAKE_MONOTONIC=14400", velkor, "watch", "--once", "--tty", os.ttyname(slave)],
                      cwd=work, stdin=subprocess.DEVNULL, capture_output=True, text=True)
want = "velkor: watch: Ein-/Ausgabefehler am Gerät: /proc/sys/kernel/random/boot_id (Fehler 57)"
if done.returncode != 1 or done.stderr.strip() != want:
    sys.exit("exit %d, %r" % (done.returncode, done.stderr))
PY
cmp -s "$WORK/VKLAUF.DAX" "$LOGDIR/journal" || fail "velkor watch wrote the journal without the boot id"
echo ok
