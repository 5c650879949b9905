#!/usr/bin/env bash
# On a text console the session's terminal tells the last input by its
# access time: a pseudo-terminal of the test whose access time the test
# sets, given by --tty or as the watcher's standard input, also one that
# belongs to root with mode 0600 watched by another user (as after
# `su - user`), which a stat reads and an open would not. Without logind,
# X or a terminal the active time stays unknown, never 0.
. "$VK_SOURCE/tests/lib.sh"
new_workdir
. "$VK_SOURCE/tests/watch_lib.sh"
write_state "$(date +%m-%d-%Y)" 0 0 1:00:00 0
(cd "$WORK" && "$S/vkstartx" < /dev/null) || fail "vkstartx"

# nothing answers: exit 1, one line, the journal as it was
before=$(md5sum < "$WORK/VKLAUF.DAX")
set +e; msg=$(cd "$WORK" && "$VELKOR" watch --once < /dev/null 2>&1); rc=$?; set -e
[ "$rc" = 1 ] && [ "$msg" = "velkor: watch: weder logind noch X11 noch ein Terminal gibt Auskunft: die aktive Zeit bleibt unbekannt" ] ||
  fail "no source: exit $rc, $msg"
[ "$(md5sum < "$WORK/VKLAUF.DAX")" = "$before" ] || fail "the journal changed without a source"
(cd "$WORK" && "$VELKOR" status) | grep -q "aktiv: unbekannt" || fail "unknown active time not told"
(cd "$WORK" && "$VELKOR" metrics) | grep -q velkor_today_active_seconds && fail "an unknown active time has a sample"

/usr/bin/python3 - "$VELKOR" "$WORK" <<'PY' || fail "the terminal's access time"
import os, subprocess, sys, time
velkor, work = sys.argv[1:]
master, slave = os.openpty()
name = os.ttyname(slave)
def once(*args, stdin=subprocess.DEVNULL):
    return subprocess.run([velkor, "watch", "--once", *args], cwd=work, stdin=stdin,
                          capture_output=True, text=True, check=True).stdout.strip()
def expect(got, seconds, state):
    # a second may pass between the test's clock and the program's
    wants = [f"Quelle: Terminal {name}; nicht gesperrt; letzte Eingabe vor {s} s; {state}" for s in (seconds, seconds + 1)]
    if got not in wants:
        sys.exit(f"got  {got!r}\nwant {wants[0]!r}")
now = int(time.time())
os.utime(name, (now - 600, os.stat(name).st_mtime))  # the last input ten minutes ago
expect(once("--tty", name), 600, "nicht aktiv")
os.utime(name, (now - 60, os.stat(name).st_mtime))
expect(once(stdin=slave), 60, "aktiv")
try:
    once("--tty", "/dev/null")
    sys.exit("/dev/null taken for a terminal")
except subprocess.CalledProcessError:
    pass
PY
# a damaged day file: status and metrics say so and keep their other
# figures, the active time unknown; a report stops as on a damaged day list
cp "$WORK/VKAKTIV.DAX" "$WORK/aktiv.saved" 2>/dev/null || : > "$WORK/aktiv.saved"
printf '03.03.1994 kaputt\r\n' > "$WORK/VKAKTIV.DAX"
(cd "$WORK" && "$VELKOR" status > "$WORK/out" 2> "$WORK/err") || fail "status with a damaged VKAKTIV.DAX failed"
grep -q "aktiv: unbekannt" "$WORK/out" && [ "$(wc -l < "$WORK/err")" = 1 ] && grep -q "VKAKTIV.DAX" "$WORK/err" ||
  fail "status with a damaged VKAKTIV.DAX: $(cat "$WORK/out" "$WORK/err")"
set +e; (cd "$WORK" && "$VELKOR" report --month 1994-03 > /dev/null 2>&1); rc=$?; set -e
[ "$rc" = 1 ] || fail "a report over a damaged VKAKTIV.DAX: exit $rc"
mv "$WORK/aktiv.saved" "$WORK/VKAKTIV.DAX"
[ -s "$WORK/VKAKTIV.DAX" ] || rm "$WORK/VKAKTIV.DAX"
# noted: the input of ten minutes ago counted its 5 idle minutes, the one of a minute ago runs on
(cd "$WORK" && "$VELKOR" status --json) | grep -q '"active_seconds": [0-9]' || fail "the terminal's readings were not noted"

# a single reading after the session's end says that nothing was noted
(cd "$WORK" && "$S/vkstopx" < /dev/null) || fail "vkstopx"
/usr/bin/python3 - "$VELKOR" "$WORK" <<'PY' || fail "a reading without a session"
import os, subprocess, sys
velkor, work = sys.argv[1:]
master, slave = os.openpty()
out = subprocess.run([velkor, "watch", "--once", "--tty", os.ttyname(slave)], cwd=work, stdin=subprocess.DEVNULL,
                     capture_output=True, text=True, check=True).stdout.splitlines()
if len(out) != 2 or not out[0].startswith("Quelle: Terminal ") or out[1] != "keine laufende Sitzung: nichts vermerkt":
    sys.exit(f"got {out!r}")
PY
# root's terminal, mode 0600, watched by nobody (needs root to set up)
if [ "$(id -u)" = 0 ] && command -v setpriv > /dev/null; then
  OWN=$(mktemp -d "${TMPDIR:-/tmp}/vktest.XXXXXX")
  at_exit "rm -rf '$OWN'"
  cp "$VK_DATA"/* "$OWN"/ 2>/dev/null || true
  (cd "$OWN" && printf '%s\r\n 0 \r\n 0 \r\n1:00:00\r\n 0 \r\n' "$(date +%m-%d-%Y)" > VKDATEN.DAX)
  chown -R nobody:nogroup "$OWN"
  as_nobody="setpriv --reuid=nobody --regid=nogroup --clear-groups --"
  (cd "$OWN" && $as_nobody "$S/vkstartx" < /dev/null) || fail "vkstartx as nobody"
  /usr/bin/python3 - "$VELKOR" "$OWN" <<'PY' || fail "root's terminal watched by nobody"
import os, subprocess, sys, time
velkor, work = sys.argv[1:]
master, slave = os.openpty()
name = os.ttyname(slave)
os.chown(name, 0, 0)
os.chmod(name, 0o600)
now = int(time.time())
os.utime(name, (now - 60, os.stat(name).st_mtime))
nobody = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"]
for how, args, stdin in (("--tty", ["--tty", name], subprocess.DEVNULL), ("standard input", [], slave)):
    trace = os.path.join(work, "trace")
    # LeakSanitizer (debug build) cannot run under ptrace
    env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
    run = subprocess.run(["strace", "-f", "-qq", "-e", "trace=open,openat,openat2", "-o", trace, *nobody,
                          velkor, "watch", "--once", *args], cwd=work, stdin=stdin, capture_output=True, text=True,
                         env=env)
    line = run.stdout.strip()
    if run.returncode != 0 or not line.startswith(f"Quelle: Terminal {name}; nicht gesperrt; letzte Eingabe vor "):
        sys.exit(f"{how}: exit {run.returncode}, {line!r} {run.stderr!r}")
    opened = [l for l in open(trace) if f'"{name}"' in l]
    if opened:
        sys.exit(f"{how}: the terminal was opened: {opened}")
PY
  (cd "$OWN" && $as_nobody "$VELKOR" status --json) | grep -q '"active_seconds": [0-9]' ||
    fail "nobody's watcher noted nothing from root's terminal"
fi
echo ok
