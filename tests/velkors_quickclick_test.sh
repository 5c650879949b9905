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

# Reads until the screen shows what is checked; the time is only a bound.
def wait_until(fd, out, shows, what, seconds=20):
    end = time.time() + seconds
    while not shows(screen_of(out)) and time.time() < end:
        out = read_some(fd, out, 0.1)
    if not shows(screen_of(out)):
        sys.exit("never showed %s:\n%s" % (what, "\n".join(screen_of(out).display)))
    return out

def wait_for(fd, out, text):
    return wait_until(fd, out, lambda s: text in "\n".join(s.display), repr(text))

def first_item_highlighted(screen):
    row = screen.buffer[3]  # row 4: " Druckerwechsel " in columns 27-42
    return "Druckerwechsel" in screen.display[3] and {row[c].bg for c in range(26, 42)} == {"black"}

pid, fd = pty.fork()
if pid == 0:
    os.environ["TERM"] = "xterm-256color"
    os.execv(sys.argv[1], [sys.argv[1]])
out = b""
end = time.time() + 5
while b"\x1b[c" not in out and time.time() < end:
    out = read_some(fd, out, 0.05)
os.write(fd, b"\x1b[?62;22c")  # no kitty protocol: the device attributes alone
# the main loop runs once the status line shows under the bar
out = wait_until(fd, out, lambda s: "SONSTIGES" in s.display[1] and "Aktuell:" in s.display[24], "the main screen")
os.write(fd, b"\x1b[<0;30;2M\x1b[<0;30;2m")
out = wait_until(fd, out, first_item_highlighted, "the first item highlighted")
os.write(fd, b"\x1b")
out = wait_until(fd, out, lambda s: "Druckerwechsel" not in "\n".join(s.display), "the pull-down closed")
os.write(fd, b"\x1be")
out = wait_for(fd, out, "Nein")
os.write(fd, b"j")
_, status = os.waitpid(pid, 0)
if status != 0:
    sys.exit("velkors ended with %d" % status)
print("ok")
PY
