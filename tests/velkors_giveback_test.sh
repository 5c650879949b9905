#!/usr/bin/env bash
# What the terminal had at the start, it gets back at the end: velkors asks
# for autowrap and the cursor style before it changes them, and after
# "ENDE" / "Ja" sends back what the terminal told, the defaults (autowrap
# on, the terminal's own cursor) where it told nothing or did not answer at
# all. Every synchronized frame is opened once and closed before the next.
# A pty of our own plays the terminal and answers the questions.
. "$VK_SOURCE/tests/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
new_workdir
write_state 03-03-1994 29730 3720 123:04:05 2
cd "$WORK"
/usr/bin/python3 - "$VK_BIN/main/velkors" <<'PY'
import os, pty, re, sys, time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.environ["VK_SOURCE"] + "/tests")
from ptylib import read_some, screen_of

ASK_WRAP, ASK_STYLE, WRAP_OFF = b"\x1b[?7$p", b"\x1bP$q q\x1b\\", b"\x1b[?7l"
DA1 = b"\x1b[?62;22c"
# name, the terminal's answer (None: none at all), cursor style and
# whether autowrap is switched on at the end
cases = [
    ("autowrap off, underline cursor", b"\x1b[?7;2$y\x1bP1$r4 q\x1b\\" + DA1, b"4", False),
    ("autowrap on, steady block", b"\x1b[?7;1$y\x1bP1$r2 q\x1b\\" + DA1, b"2", True),
    ("autowrap off for good, style unknown to the terminal", b"\x1b[?7;4$y\x1bP0$r\x1b\\" + DA1, b"0", False),
    ("only the device attributes", DA1, b"0", True),
    ("no answer at all", None, b"0", True),
]

def run(answer):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.execv(sys.argv[1], [sys.argv[1]])
    out = b""
    end = time.time() + 20
    while b"\x1b[c" not in out and time.time() < end:
        out = read_some(fd, out, 0.05)
    if answer:
        os.write(fd, answer)
    end = time.time() + 20
    while "Aktuell:" not in screen_of(out).display[24] and time.time() < end:
        out = read_some(fd, out, 0.1)
    os.write(fd, b"\x1be")
    while "Nein" not in "\n".join(screen_of(out).display) and time.time() < end:
        out = read_some(fd, out, 0.1)
    os.write(fd, b"j")
    out = read_some(fd, out, 20)  # to the end of the program
    _, status = os.waitpid(pid, 0)
    return out, status

failures = []
for name, answer, style, wrap in cases:
    out, status = run(answer)
    if status != 0:
        failures.append("%s: velkors ended with %d" % (name, status))
        continue
    first = out.find(WRAP_OFF)
    if not (0 <= out.find(ASK_WRAP) < first and 0 <= out.find(ASK_STYLE) < first):
        failures.append("%s: not asked before autowrap went off" % name)
    frames = re.findall(rb"\x1b\[\?2026([hl])", out)
    if b"".join(frames) != b"hl" * (len(frames) // 2) or not frames:
        failures.append("%s: synchronized frames not opened once each: %s" % (name, b"".join(frames)))
    tail = out[out.rfind(b"\x1b[?2026l"):]
    styles = re.findall(rb"\x1b\[(\d*) q", tail)
    if styles != [style]:
        failures.append("%s: cursor styles at the end %s, not %s" % (name, styles, style))
    if (b"\x1b[?7h" in tail) != wrap:
        failures.append("%s: autowrap %s at the end" % (name, "on" if b"\x1b[?7h" in tail else "not on"))
if failures:
    sys.exit("\n".join(failures))
print("ok")
PY
