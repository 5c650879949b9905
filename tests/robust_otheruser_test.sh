#!/usr/bin/env bash
# Another user's files and locks, as root with user nobody (setpriv): a lock
# nobody takes on the working directory holds no program up, and the lock
# file is not nobody's to open; a working directory that others may write,
# or that is another's, is refused; a link under a data file's name is
# followed only when the link and its target are the user's own. Then the
# metrics file: a FIFO, a device and a directory in its place stay as they
# are, and two writers at once both succeed and leave no temporary.
. "$VK_SOURCE/tests/lib.sh"
export LC_ALL=C.UTF-8
command -v setpriv >/dev/null || { echo "no setpriv"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "needs root (to be another user)"; exit 77; }
NOBODY=(setpriv --reuid=65534 --regid=65534 --clear-groups)
[ "$("${NOBODY[@]}" id -u 2>/dev/null)" = 65534 ] || { echo "cannot run as another user"; exit 77; }
S=$VK_BIN/session
V=$VK_BIN/cli/velkor
ROOT=$(mktemp -d)
chmod 755 "$ROOT"
at_exit "rm -rf '$ROOT'"
WORK=$ROOT/work
mkdir -m 755 "$WORK"  # as useradd makes a home: others may read it
# a program in $WORK at a fixed time: its exit status in rc, its standard error in err
at() {
  rc=0
  err=$(cd "$WORK" && faketime -f '2026-03-15 12:00:00' "$@" 2>&1 </dev/null >/dev/null) || rc=$?
}
write_state 03-15-2026 32400 3600 10:00:00 1
snapshot() { (cd "$WORK" && find . -type f ! -name .vksperre -exec md5sum {} + | sort); }

# nobody holds a lock on the directory: no program waits for it
"${NOBODY[@]}" flock "$WORK" sleep 60 &
HOLDER=$!
at_exit "kill $HOLDER 2>/dev/null"
for _ in $(seq 100); do ! flock -n "$WORK" true && break; sleep 0.1; done
! flock -n "$WORK" true || fail "nobody did not get the directory's lock"
rc=0
(cd "$WORK" && timeout 10 faketime -f '2026-03-15 12:00:00' "$S/vkstartx" </dev/null >/dev/null 2>&1) || rc=$?
[ "$rc" = 0 ] || fail "vkstartx waited for another user's lock on the directory: exit $rc"
kill "$HOLDER"
[ "$(stat -c '%a %U' "$WORK/.vksperre")" = "600 root" ] || fail "the lock file: $(stat -c '%a %U' "$WORK/.vksperre")"
"${NOBODY[@]}" flock -n "$WORK/.vksperre" true 2>/dev/null && fail "nobody could open the lock file"

# a working directory that others may write, or another's: refused, nothing written
while IFS='|' read -r what make said; do
  write_state 03-15-2026 32400 3600 10:00:00 1
  eval "$make"
  before=$(snapshot)
  while IFS='|' read -r prog name; do
    eval "at $prog"
    [ "$rc" = 1 ] && [ "$err" = "$name: Zugriff verweigert: Arbeitsverzeichnis $WORK $said (Fehler 70)" ] ||
      fail "$what, $prog: exit $rc, '$err'"
    [ "$(snapshot)" = "$before" ] || fail "$what, $prog: a file was written"
  done <<'PROGRAMS'
"$S/vkstartx"|vkstartx
"$S/vkstopx"|vkstopx
"$V" add 14.03.2026 08:00:00 09:00:00|velkor
"$V" checkpoint|velkor checkpoint
"$V" repair|velkor
PROGRAMS
done <<'CASES'
all may write|chmod 777 "$WORK"|ist für andere beschreibbar (Modus 0777; chmod go-w)
the group may write|chmod 775 "$WORK"|ist für andere beschreibbar (Modus 0775; chmod go-w)
another user's|chmod 755 "$WORK"; chown 65534 "$WORK"|gehört nicht dir (Besitzer 65534)
CASES
chown 0 "$WORK"
chmod 755 "$WORK"
# the directory that is nobody's own is nobody's to write in
mkdir -m 700 "$ROOT/nobodys"
cp "$WORK/VKDATEN.DAX" "$ROOT/nobodys/"
chown -R 65534:65534 "$ROOT/nobodys"
(cd "$ROOT/nobodys" && "${NOBODY[@]}" faketime -f '2026-03-15 12:00:00' "$S/vkstartx" </dev/null >/dev/null) ||
  fail "nobody's vkstartx in nobody's own directory"

# links under a data file's name: another's link, or a link to another's file, is refused
mkdir -m 700 "$ROOT/synced" "$ROOT/theirs"
chown 65534:65534 "$ROOT/theirs"
while IFS='|' read -r what name prog said plant; do
  rm -f "$WORK"/VKKORR.* "$WORK/VKAKTIV.DAX" "$ROOT"/theirs/* "$ROOT"/synced/*
  write_state 03-15-2026 32400 3600 10:00:00 1
  eval "$plant"
  target=$(readlink "$WORK/$name")
  cp "$target" "$ROOT/target.before"
  eval "at $prog"
  [ "$rc" = 1 ] && [ "$err" = "$said: Ungültiger Dateiinhalt: $name (Fehler 13)" ] || fail "$what: exit $rc, '$err'"
  cmp -s "$target" "$ROOT/target.before" || fail "$what: the link's target was written"
  rm "$WORK/$name"
done <<CASES
nobody's link to nobody's file|VKKORR.DAX|"\$V" add 14.03.2026 08:00:00 09:00:00|velkor|echo old > "$ROOT/theirs/log" && chown 65534 "$ROOT/theirs/log" && ln -s "$ROOT/theirs/log" "$WORK/VKKORR.DAX" && chown -h 65534 "$WORK/VKKORR.DAX"
one's own link to nobody's file|VKAKTIV.DAX|"\$S/vkstopx"|vkstopx|: > "$ROOT/theirs/aktiv" && chown 65534 "$ROOT/theirs/aktiv" && ln -s "$ROOT/theirs/aktiv" "$WORK/VKAKTIV.DAX"
nobody's link to one's own file|VKKORR.DAX|"\$V" add 14.03.2026 08:00:00 09:00:00|velkor|echo old > "$ROOT/synced/log" && ln -s "$ROOT/synced/log" "$WORK/VKKORR.DAX" && chown -h 65534 "$WORK/VKKORR.DAX"
CASES
# one's own link into one's own synced folder works
: > "$ROOT/synced/VKKORR.DAX"
ln -s "$ROOT/synced/VKKORR.DAX" "$WORK/VKKORR.DAX"
at "$V" add 14.03.2026 08:00:00 09:00:00
[ "$rc" = 0 ] && [ -L "$WORK/VKKORR.DAX" ] && grep -q '| add 14.03.2026 08:00:00 09:00:00 |' "$ROOT/synced/VKKORR.DAX" ||
  fail "a link of one's own to a synced folder: exit $rc, '$err'"

# the metrics file: only a regular file or nothing there is replaced; a
# link such as /dev/stdout, and what it points to, stay
OUT=$(mktemp -d)
at_exit "rm -rf '$OUT'"
mkfifo "$OUT/fifo"
mknod "$OUT/device" c 1 3  # a null device of the test's own
mkdir "$OUT/directory"
ln -s device "$OUT/link"
for kind in fifo device directory link; do
  before=$(stat -c %F "$OUT/$kind")
  at "$V" metrics --output "$OUT/$kind"
  [ "$rc" = 1 ] && [ "$err" = "velkor: Fehler beim Zugriff auf Pfad/Datei: $OUT/$kind (Fehler 75)" ] ||
    fail "metrics over a $kind: exit $rc, '$err'"
  [ "$(stat -c %F "$OUT/$kind")" = "$before" ] || fail "the $kind was replaced"
done
[ "$(readlink "$OUT/link")" = device ] && [ -c "$OUT/device" ] || fail "the link or its device changed"
# two writers at once, over and over: each one's temporary is its own
mkdir "$OUT/prom"
pids=()
for _ in $(seq 200); do
  (cd "$WORK" && "$V" metrics --output "$OUT/prom/velkor.prom" 2>>"$OUT/errors") & pids+=($!)
done
bad=0
for p in "${pids[@]}"; do wait "$p" || bad=$((bad + 1)); done
[ "$bad" = 0 ] || fail "$bad of 200 writers at once failed: $(sort -u "$OUT/errors" | head -3)"
[ "$(ls -A "$OUT/prom")" = velkor.prom ] || fail "left behind: $(ls -A "$OUT/prom")"
echo ok
