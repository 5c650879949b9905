"""VELKORS on a pty of our own, taken to each of its screens and ended there
by SIGTERM, SIGHUP or SIGSEGV: afterwards `stty -a` on the pty shows what it
showed before, the bytes written after the signal switch the mouse and focus
reports off, autowrap and the cursor on, and pop the kitty keyboard flags
when they were pushed; the program ends by that signal.

Usage: robust_signals.py VELKORS WORKDIR; prints the count of runs and of
those that gave the terminal back, and each failure.
"""
import concurrent.futures
import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import termios
import time

import pyte

VELKORS, WORK = sys.argv[1], sys.argv[2]
ESC = b"\x1b"

# screen, the keys that lead there (each sent whole, then the text awaited)
SCREENS = [
    ("main screen", []),
    ("menu AUSGABE", [(ESC + b"a", "Statistik")]),
    ("menu JAHRESWECHSEL", [(ESC + b"j", "1) 1992")]),
    ("menu ENDE", [(ESC + b"e", "Nein")]),
    ("month overview", [(ESC + b"a", "Statistik"), (b"\r", "Gesamtüberblick")]),
    ("statistics", [(ESC + b"a", "Statistik"), (ESC + b"[A", "Statistik"), (b"\r", "*** STATISTIK ***")]),
    ("calendar", [(ESC + b"s", "Zeitzähler"), (b"k", "Folgemonat")]),
    ("system information", [(ESC + b"s", "Zeitzähler"), (b"s", "Prozessor")]),
    ("clock", [(ESC + b"s", "Zeitzähler"), (b"u", "Uhrzeit")]),
    ("countdown entry", [(ESC + b"s", "Zeitzähler"), (b"z", "ZEITANGABE:")]),
    ("countdown running", [(ESC + b"s", "Zeitzähler"), (b"z", "ZEITANGABE:"), (b"000500", "ABBRUCH MIT")]),
    ("world time", [(ESC + b"s", "Zeitzähler"), (b"w", "Berlin")]),
    ("help text", [(ESC + b"h", None), (b"\r", "BLÄTTERN MIT")]),
]
SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGSEGV]
RESETS = [b"\x1b[?1002l", b"\x1b[?1006l", b"\x1b[?1004l", b"\x1b[?7h", b"\x1b[?25h"]


def stty(slave):
    return subprocess.run(["stty", "-a"], stdin=slave, capture_output=True, text=True).stdout


def text(out):
    screen = pyte.Screen(80, 25)
    pyte.ByteStream(screen).feed(out.replace(b"\x1b[?1036s", b"").replace(b"\x1b[?1036r", b""))
    return "\n".join(screen.display)


class Run:
    def __init__(self, kitty):
        self.kitty = kitty
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.before = stty(self.slave)
        self.out = b""
        self.answered = False
        self.reaped = False
        self.pid = os.fork()
        if self.pid == 0:
            os.setsid()
            fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1, 2):
                os.dup2(self.slave, fd)
            os.chdir(WORK)
            os.environ["TERM"] = "xterm-256color"
            os.execv(VELKORS, [VELKORS])

    def read(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            r, _, _ = select.select([self.master], [], [], 0.05)
            if not r:
                continue
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            self.out += data
            # the keyboard protocol query: answered as a kitty terminal or an old one
            if not self.answered and b"\x1b[c" in self.out:
                self.answered = True
                os.write(self.master, b"\x1b[?0u\x1b[?62;22c" if self.kitty else b"\x1b[?62;22c")

    def wait_for(self, shown, seconds=30):
        end = time.time() + seconds
        while shown not in text(self.out) and time.time() < end:
            self.read(0.1)
        return shown in text(self.out)


def one(name, keys, sig, kitty):
    run = Run(kitty)
    problems = []
    try:
        if not run.wait_for("Gesamtzeit:", 60):
            problems.append("main screen never shown")
        for send, shown in keys:
            if problems:
                break
            run.read(0.3)
            os.write(run.master, send)
            if shown and not run.wait_for(shown):
                problems.append(f"never showed {shown!r}")
        run.read(0.3)
        if kitty and b"\x1b[>" not in run.out:
            problems.append("kitty flags never pushed")
        mark = len(run.out)
        os.kill(run.pid, sig)
        status, end = None, time.time() + 30
        while status is None and time.time() < end:
            run.read(0.05)  # keep reading, so that its last writes never block
            done, st = os.waitpid(run.pid, os.WNOHANG)
            if done:
                status, run.reaped = st, True
        run.read(0.2)
        if status is None:
            problems.append("did not end within 10 s of the signal")
            status = 0
        after = stty(run.slave)
        tail = run.out[mark:]
        if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != sig:
            problems.append(f"did not end by the signal (status {status})")
        if after != run.before:
            problems.append("stty -a differs:\n" + run.before + "\n" + after)
        for mode in RESETS + ([b"\x1b[<u"] if kitty else []):
            if mode not in tail:
                problems.append(f"{mode!r} not written after the signal")
    finally:
        os.close(run.master)
        os.close(run.slave)
        if not run.reaped:
            os.kill(run.pid, signal.SIGKILL)
            os.waitpid(run.pid, 0)
    return problems, run.out


def job(args):
    name, keys, sig, kitty = args
    problems, out = one(name, keys, sig, kitty)
    mode = "kitty" if kitty else "legacy"
    if problems:
        return f"FAIL {name}, {signal.Signals(sig).name}, {mode}: " + "; ".join(problems) + "\n" + text(out)
    return None


def main():
    runs = [(name, keys, sig, (i + len(name)) % 2 == 0)
            for name, keys in SCREENS for i, sig in enumerate(SIGNALS)]
    with concurrent.futures.ProcessPoolExecutor(int(os.environ.get("VK_JOBS", "6"))) as pool:
        results = list(pool.map(job, runs))
    bad = [r for r in results if r]
    for r in bad:
        print(r, file=sys.stderr)
    print(f"signal runs: {len(runs)} in {len(SCREENS)} screens, terminal given back: {len(runs) - len(bad)}")
    sys.exit(1 if bad else 0)


main()
