# Helpers of the tests that run a program on a pty of their own: read what
# it writes, and see it as a terminal would show it (pyte).
import os, select, time
import pyte

def read_some(fd, out, seconds):
    """Appends what the program writes within the seconds; stops at its end."""
    end = time.time() + seconds
    while time.time() < end:
        r, _, _ = select.select([fd], [], [], 0.05)
        if r:
            try:
                data = os.read(fd, 65536)
            except OSError:
                return out
            if not data:
                return out
            out += data
    return out

def screen_of(out):
    screen = pyte.Screen(80, 25)
    # pyte does not know the save and restore of a private mode
    pyte.ByteStream(screen).feed(out.replace(b"\x1b[?1036s", b"").replace(b"\x1b[?1036r", b""))
    return screen
