#!/usr/bin/env bash
# A quick click in a real terminal: the press and the release on the title
# "SONSTIGES" arrive in one read, and the pull-down shows its first item
# highlighted as after a slow click. A pty of our own delivers the two
# reports in one write (tmux would pass them on one by one); pyte reads the
# screen back with its colours.
. "$VK_SOURCE/tests/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
new_workdir
write_state 03-03-1994 29730 3720 123:04:05 2
cd "$WORK"
/usr/bin/python3 - "$VK_BIN/main/velkors" <<'PY'
import os, pty, select, sys, time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.environ["VK_SOURCE"] + "/tests")
from ptylib import read_some, screen_of

def wait_for(fd, out, text, seconds=10):
    end = time.time() + seconds
    while text not in "\n".join(screen_of(out).display) and time.time() < end:
        out = read_some(fd, out, 0.1)
    if text not in "\n".join(screen_of(out).display):
        sys.exit("never showed %r:\n%s" % (text, "\n".join(screen_of(out).display)))
    return out

pid, fd = pty.fork()
if pid == 0:
    os.environ["TERM"] = "xterm-256color"
    os.execv(sys.argv[1], [sys.argv[1]])
out = b""
end = time.time() + 5
while b"\x1b[c" not in out and time.time() < end:
    out = read_some(fd, out, 0.05)
os.write(fd, b"\x1b[?62;22c")  # no kitty protocol: the device attributes alone
out = wait_for(fd, out, "Aktuell:")
time.sleep(0.3)
os.write(fd, b"\x1b[<0;30;2M\x1b[<0;30;2m")
out = wait_for(fd, out, "Druckerwechsel")
out = read_some(fd, out, 0.5)
screen = screen_of(out)
row = screen.buffer[3]  # row 4: " Druckerwechsel " in columns 27-42
backgrounds = {row[c].bg for c in range(26, 42)}
if backgrounds != {"black"}:
    sys.exit("the first item is not highlighted (backgrounds %s):\n%s" % (backgrounds, "\n".join(screen.display)))
os.write(fd, b"\x1b")
time.sleep(0.3)
os.write(fd, b"\x1be")
out = wait_for(fd, out, "Nein")
os.write(fd, b"j")
_, status = os.waitpid(pid, 0)
if status != 0:
    sys.exit("velkors ended with %d" % status)
print("ok")
PY
