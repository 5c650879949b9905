"""Fault injection on a session end that takes the day list's last entry
back: a login at 23:30 with the clock an hour ahead (it closed the day as
if it were over), the clock set right ten minutes later, the end at 23:55.
The end replaces the day list and the state file together. It runs once
cleanly, then once per fault at every write, fsync, rename, openat and
unlink of that run: the call fails once (ENOSPC, EIO) or the program is
killed there. Then `velkor status` runs, as the next program that reads the
files, and, in a copy, a session start the next morning. A run loses
nothing when after velkor status the day list, the state file and the
session log are all the old ones or all the new ones, byte for byte, and
the start then gives what it gives after the old or the new files, with no
temporary or pending change left, and the log replayed gives the list
(tests/sesslog_check.py). (A fault at the loader's opening of a preloaded stand-in is
no run: the program then runs on the real clock.)

Usage: session_takeback_faults.py BIN_DIR [JOBS]; prints the totals, exits
1 when a run lost something.
"""
import calendar
import os
import shutil
import sys
import tempfile
import time

import faultlib
import sesslog_check

BIN = os.path.abspath(sys.argv[1])
JOBS = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 4
PRELOAD = BIN + "/tests/libvkfakeboot.so:" + faultlib.FAKETIME
FILES = ("VKLISTE.DAX", "VKDATEN.DAX", "VKSITZ.DAX")
CALLS = ("write", "fsync", "rename", "openat", "unlink")
FAULTS = ("error=ENOSPC", "error=EIO", "signal=SIGKILL")
STATE = b"03-05-2024\r\n 36000 \r\n 7200 \r\n10:00:00\r\n 2 \r\n"
# UTC instant, seconds since boot: Berlin's clock an hour ahead at the start
START = ("2024-03-05 23:30:00", 60)
SET_RIGHT = ("2024-03-05 22:40:00", 660)
END = ("2024-03-05 22:55:00", 1560)
NEXT_MORNING = ("2024-03-06 07:00:00", 60, "c")
NEW = (b"", b"03-05-2024\r\n 84600 \r\n 8700 \r\n10:25:00\r\n 3 \r\n",
       b"2024-03-05 - - 7200 - 2 set\r\n"
       b"2024-03-05 2024-03-05T23:30:00+01:00 2024-03-05T23:55:00+01:00 1500 - 3 recorded\r\n")
# Berlin's rules written out: no zone file for a fault to hit
TZ = "CET-1CEST,M3.5.0,M10.5.0/3"


def env_at(when):
    epoch = calendar.timegm(time.strptime(when[0], "%Y-%m-%d %H:%M:%S"))
    boot = when[2] if len(when) > 2 else "b"
    return dict(os.environ, TZ=TZ, FAKETIME_FMT="%s", FAKETIME=str(epoch), VK_FAKE_BOOT_ID=boot,
                VK_FAKE_BOOTTIME=str(when[1]), VK_FAKE_MONOTONIC=str(when[1]),
                ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0:detect_leaks=0")


def run(work, args, when, strace=None):
    rc, err = faultlib.run(work, args, env_at(when), PRELOAD, strace)
    assert strace or rc == 0, "%s: %d %s" % (args, rc, err)
    return rc


def files(work):
    """The files' bytes; a missing one (the log before the first booking) as none."""
    def read(name):
        path = os.path.join(work, name)
        return open(path, "rb").read() if os.path.exists(path) else b""
    return tuple(read(n) for n in FILES)


def fixture(root):
    work = os.path.join(root, "w")
    os.makedirs(work)
    open(os.path.join(work, "VKDATEN.DAX"), "wb").write(STATE)
    open(os.path.join(work, "VKLISTE.DAX"), "wb").write(b"")
    run(work, [BIN + "/session/vkstartx"], START)
    run(work, [BIN + "/cli/velkor", "checkpoint"], SET_RIGHT)
    return work


def next_programs(work):
    """The files after velkor status; after a start the next morning on a
    copy, and what that start left behind."""
    other = work + ".next"
    shutil.copytree(work, other)
    run(work, [BIN + "/cli/velkor", "status"], END)
    run(other, [BIN + "/session/vkstartx"], NEXT_MORNING)
    left = [n for n in os.listdir(other) if (n.startswith(".") and n != ".vksperre") or n == "VKKORR.NEU"]
    for where in (work, other):
        lines, problem = sesslog_check.check(where)
        if problem:
            left.append("a session log apart from the list: %s %r" % (problem, lines))
    return files(work), files(other), left


def one_run(call, fault, n, old, new):
    """None when the fault was never reached, "skip" when it hit the loader,
    else the mismatch or ''."""
    root = tempfile.mkdtemp()
    try:
        work = fixture(root)
        run(work, [BIN + "/session/vkstopx"], END, (call, fault, n))
        if not faultlib.reached(work):
            return None
        if faultlib.hit_preload(work, PRELOAD):
            return "skip"
        now, morning, left = next_programs(work)
        if left:
            return "left behind: %s" % left
        if now not in (old[0], new[0]):
            return "a mix: %r" % (now,)
        if morning != (old if now == old[0] else new)[1]:
            return "the next morning: %r" % (morning,)
        return ""
    finally:
        shutil.rmtree(root)


def main():
    root = tempfile.mkdtemp()
    try:
        work = fixture(root)
        old = next_programs(work)[:2]
        work = fixture(os.path.join(root, "new"))
        run(work, [BIN + "/session/vkstopx"], END)
        assert files(work) == NEW, files(work)
        new = next_programs(work)[:2]
    finally:
        shutil.rmtree(root)
    runs, bad = faultlib.sweep(CALLS, FAULTS, lambda call, fault, n: one_run(call, fault, n, old, new), JOBS, "")
    print("vkstopx taking a listed day back: %d faulted runs, %d mismatches" % (runs, bad))
    sys.exit(1 if bad or not runs else 0)


main()
