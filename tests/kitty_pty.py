# A terminal of our own on a pty that speaks the kitty keyboard protocol:
# it answers the query, checks that the probe pushes its flags only then,
# sends kitty key reports and reads the screen back through pyte. Then it
# checks that the terminal is given back on SIGTERM and on a crash signal.
import os, pty, select, signal, sys, termios, time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ptylib import read_some, screen_of

probe = sys.argv[1]

def spawn():
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-kitty"
        os.execv(probe, [probe])
    return pid, fd

def until(fd, out, needle, seconds=30):
    end = time.time() + seconds
    while needle not in out and time.time() < end:
        out = read_some(fd, out, 0.05)
    if needle not in out:
        sys.exit("never saw %r in %r" % (needle, out[-300:]))
    return out

def screen_text(out):
    return "\n".join(screen_of(out).display)

def fail(msg, out):
    sys.exit(msg + "\n" + screen_text(out))

# the kitty path
pid, fd = spawn()
out = until(fd, b"", b"\x1b[?u")
if b"\x1b[>" in out:
    fail("flags pushed before the answer", out)
os.write(fd, b"\x1b[?0u\x1b[?62;22c")
out = until(fd, out, b"\x1b[>27u")
out = until(fd, out, b"ready kitty")
# The byte sequences of Debian's kitty 0.26.5 (Num Lock on): it reports the
# modifiers and locks as they were before the event. Each step waits for
# one more line with the text on the probe's screen.
steps = [
    (b"\x1b[57443;129u", "alt down"),
    (b"\x1b[57443;131:3u", "alt up"),
    (b"\x1b[97;131u", "key -30"),
    (b"\x1b[57358;129u\x1b[57358;193:3u", "caps on"),
    (b"\x1b[1;193:1A", "key -72"),
    (b"\x1b[21;193~\x1b[21;193:3~", "alt up"),  # F10: a lone Alt here too
    (b"\x1b[<0;21;13M\x1b[<0;21;13m", "mouse 1000 at 13,21"),
    (b"\x1b[57358;193u\x1b[57358;193:3u", "caps off"),  # at once, no other key
    # Alt held while the window loses focus, pressed again back in it
    (b"\x1b[57443;129u", "alt down"),
    (b"\x1b[O\x1b[57443;131:3u", "alt up"),
    (b"\x1b[I\x1b[57443;129:2u", "alt down"),
    (b"\x1b[57443;131:3u", "alt up"),
    # Num Lock off, then Caps Lock on and off without it
    (b"\x1b[57360;129u\x1b[57360;129:3u\x1b[57358u\x1b[57358;65:3u", "caps on"),
    (b"\x1b[57358;65u\x1b[57358;65:3u", "caps off"),
]
for send, expect in steps:
    before = screen_text(out).count(expect)
    os.write(fd, send)
    end = time.time() + 30
    while screen_text(out).count(expect) <= before and time.time() < end:
        out = read_some(fd, out, 0.05)
    if screen_text(out).count(expect) <= before:
        fail("after %r the screen never showed one more %r" % (send, expect), out)
os.write(fd, b"\x1b[27u\x1b[27u")
out = read_some(fd, out, 1.0)
_, status = os.waitpid(pid, 0)
if status != 0:
    fail("probe ended with %d" % status, out)
tail = out[out.rfind(b"key 27"):]
for mode in (b"\x1b[<u", b"\x1b[?1002l", b"\x1b[?1006l", b"\x1b[?1004l", b"\x1b[?7h", b"\x1b[?25h"):
    if mode not in tail:
        fail("not given back at the end: %r" % mode, out)
if out[out.rfind(b"\x1b[?2026h"):].count(b"\x1b[?2026l") != 1:
    fail("a synchronised frame closed that was never opened", out)
os.close(fd)

# every other way out gives the terminal back as well
for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGSEGV):
    pid, fd = spawn()
    before = termios.tcgetattr(fd)
    out = until(fd, b"", b"\x1b[c")
    os.write(fd, b"\x1b[?62c")
    out = until(fd, out, b"ready legacy")
    if termios.tcgetattr(fd)[3] & termios.ICANON:
        fail("not in raw mode", out)
    os.kill(pid, sig)
    out = read_some(fd, out, 0.5)
    after = termios.tcgetattr(fd)
    _, status = os.waitpid(pid, 0)
    if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != sig:
        fail("signal %d did not end the probe by that signal (%d)" % (sig, status), out)
    if after[3] != before[3] or after[0] != before[0]:
        fail("modes not given back after signal %d" % sig, out)
    if b"\x1b[?1002l" not in out or b"\x1b[?25h" not in out:
        fail("mouse mode or cursor not given back after signal %d" % sig, out)
    os.close(fd)
# a stop from outside gives the terminal back and takes it again after; run
# as the leader of its own session (an orphaned process group) the stop is
# discarded by the kernel, and the probe must carry on in raw mode at once,
# with the kitty keys pushed again
pid, fd = spawn()
out = until(fd, b"", b"\x1b[?u")
os.write(fd, b"\x1b[?0u\x1b[?62;22c")
out = until(fd, out, b"ready kitty")
os.kill(pid, signal.SIGTSTP)
out = until(fd, out, b"\x1b[?25h")
os.write(fd, b"\x1b[A")
end = time.time() + 30
while "key -72" not in screen_text(out) and time.time() < end:
    out = read_some(fd, out, 0.05)
mode = termios.tcgetattr(fd)
if "key -72" not in screen_text(out) or mode[3] & termios.ICANON:
    fail("not back in raw mode after SIGTSTP", out)
if mode[0] & termios.IXON:
    fail("Ctrl-S and Ctrl-Q still stop and start the output", out)
if out.rfind(b"\x1b[?1002h") < out.rfind(b"\x1b[?1002l"):
    fail("mouse mode not asked for again", out)
if out.rfind(b"\x1b[>27u") < out.rfind(b"\x1b[<u"):
    fail("kitty keys not pushed again", out)
os.kill(pid, signal.SIGTERM)
os.waitpid(pid, 0)
os.close(fd)
print("ok")
