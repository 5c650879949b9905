"""Fault injection on a session end that takes the day list's last entries
back, in two timelines. One: a login at 23:30 with the clock an hour ahead
(it closed the day as if it were over), the clock set right ten minutes
later, the end at 23:55. Two: a session in UTC over a whole day, then one
in New York that begins on the UTC day's date: the end takes both listed
days back and cuts them anew at New York's midnights. The end replaces the
day list, the state file and the session log together. It runs once
cleanly, then once per fault at every write, fsync, rename, openat and
unlink of that run: the call fails once (ENOSPC, EIO) or the program is
killed there. Then `velkor status` runs, as the next program that reads the
files, and, in a copy, a session start the next morning. A run loses
nothing when after velkor status the day list, the state file and the
session log are all the old ones or all the new ones, byte for byte, and
the start then gives what it gives after the old or the new files, with no
temporary or pending change left, and the log replayed gives the list
(tests/sesslog_check.py). A fault that keeps the end from reading the
journal or the boot id books the session by the state file, as the end does
without a journal: those files too are whole. (A fault at the loader's opening of a preloaded stand-in is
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
# Berlin's and New York's rules written out: no zone file for a fault to hit
BERLIN = "CET-1CEST,M3.5.0,M10.5.0/3"
NEW_YORK = "EST5EDT,M3.2.0,M11.1.0"


class Timeline:
    """The state file before, the steps up to the end (program, (UTC
    instant, seconds since boot[, boot id], zone)), the end, the start the
    next morning and the files the end writes."""

    def __init__(self, name, state, steps, end, next_morning, new):
        self.name, self.state, self.steps, self.end, self.next_morning, self.new = (
            name, state, steps, end, next_morning, new)


# Berlin's clock an hour ahead at the start
CLOCK_AHEAD = Timeline(
    "a listed day", b"03-05-2024\r\n 36000 \r\n 7200 \r\n10:00:00\r\n 2 \r\n",
    [("session/vkstartx", ("2024-03-05 23:30:00", 60, "b", BERLIN)),
     ("cli/velkor checkpoint", ("2024-03-05 22:40:00", 660, "b", BERLIN))],
    ("2024-03-05 22:55:00", 1560, "b", BERLIN), ("2024-03-06 07:00:00", 60, "c", BERLIN),
    (b"", b"03-05-2024\r\n 84600 \r\n 8700 \r\n10:25:00\r\n 3 \r\n",
     b"2024-03-05 - - 7200 - 2 set\r\n"
     b"2024-03-05 2024-03-05T23:30:00+01:00 2024-03-05T23:55:00+01:00 1500 - 3 recorded\r\n"))
ZONE_WEST = Timeline(
    "two listed days, cut anew", b"03-05-2024\r\n 0 \r\n 0 \r\n\r\n 0 \r\n",
    [("session/vkstartx", ("2024-03-05 23:00:00", 60, "b", "UTC0")),
     ("session/vkstopx", ("2024-03-07 00:30:00", 91860, "b", "UTC0")),
     ("session/vkstartx", ("2024-03-07 01:00:00", 93660, "b", NEW_YORK))],
    ("2024-03-08 06:00:00", 198060, "b", NEW_YORK), ("2024-03-08 13:00:00", 60, "c", NEW_YORK),
    (b"05.03.2024\r\n06:00:00\r\n 1 \r\n06.03.2024\r\n23:30:00\r\n 2 \r\n07.03.2024\r\n24:00:00\r\n 1 \r\n",
     b"03-08-2024\r\n 0 \r\n 3600 \r\n54:30:00\r\n 1 \r\n",
     b"2024-03-05 2024-03-05T23:00:00+00:00 2024-03-06T00:00:00+00:00 3600 - 1 recorded\r\n"
     b"2024-03-05 - - 0 - 0 removed\r\n"
     b"2024-03-05 2024-03-05T18:00:00-05:00 2024-03-06T00:00:00-05:00 21600 - 1 recorded\r\n"
     b"2024-03-06 2024-03-06T00:00:00+00:00 2024-03-07T00:00:00+00:00 86400 - 1 recorded\r\n"
     b"2024-03-06 - - 0 - 0 removed\r\n"
     b"2024-03-06 2024-03-06T00:00:00-05:00 2024-03-06T19:30:00-05:00 70200 - 1 recorded\r\n"
     b"2024-03-06 2024-03-06T20:00:00-05:00 2024-03-07T00:00:00-05:00 14400 - 2 recorded\r\n"
     b"2024-03-07 2024-03-07T00:00:00+00:00 2024-03-07T00:30:00+00:00 1800 - 1 recorded\r\n"
     b"2024-03-07 - - 0 - 0 removed\r\n"
     b"2024-03-07 2024-03-07T00:00:00-05:00 2024-03-08T00:00:00-05:00 86400 - 1 recorded\r\n"
     b"2024-03-08 2024-03-08T00:00:00-05:00 2024-03-08T01:00:00-05:00 3600 - 1 recorded\r\n"))


def env_at(when):
    epoch = calendar.timegm(time.strptime(when[0], "%Y-%m-%d %H:%M:%S"))
    return dict(os.environ, TZ=when[3], FAKETIME_FMT="%s", FAKETIME=str(epoch), VK_FAKE_BOOT_ID=when[2],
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


def fixture(root, t):
    work = os.path.join(root, "w")
    os.makedirs(work)
    open(os.path.join(work, "VKDATEN.DAX"), "wb").write(t.state)
    open(os.path.join(work, "VKLISTE.DAX"), "wb").write(b"")
    for program, when in t.steps:
        words = program.split()
        run(work, [BIN + "/" + words[0]] + words[1:], when)
    return work


def next_programs(work, t):
    """The files after velkor status; after a start the next morning on a
    copy, and what that start left behind."""
    other = work + ".next"
    shutil.copytree(work, other)
    run(work, [BIN + "/cli/velkor", "status"], t.end)
    run(other, [BIN + "/session/vkstartx"], t.next_morning)
    left = [n for n in os.listdir(other) if (n.startswith(".") and n != ".vksperre") or n == "VKKORR.NEU"]
    for where in (work, other):
        lines, problem = sesslog_check.check(where)
        if problem:
            left.append("a session log apart from the list: %s %r" % (problem, lines))
    return files(work), files(other), left


def one_run(t, call, fault, n, outcomes):
    """None when the fault was never reached, "skip" when it hit the loader,
    else the mismatch or ''."""
    root = tempfile.mkdtemp()
    try:
        work = fixture(root, t)
        run(work, [BIN + "/session/vkstopx"], t.end, (call, fault, n))
        if not faultlib.reached(work):
            return None
        if faultlib.hit_preload(work, PRELOAD):
            return "skip"
        now, morning, left = next_programs(work, t)
        if left:
            return "left behind: %s" % left
        found = [o for o in outcomes if o[0] == now]
        if not found:
            return "a mix: %r" % (now,)
        if morning != found[0][1]:
            return "the next morning: %r" % (morning,)
        return ""
    finally:
        shutil.rmtree(root)


def sweep(t):
    """The faulted runs of one timeline and its mismatches."""
    root = tempfile.mkdtemp()
    try:
        work = fixture(root, t)
        old = next_programs(work, t)[:2]
        work = fixture(os.path.join(root, "new"), t)
        run(work, [BIN + "/session/vkstopx"], t.end)
        assert files(work) == t.new, files(work)
        new = next_programs(work, t)[:2]
        work = fixture(os.path.join(root, "blind"), t)
        os.rename(os.path.join(work, "VKLAUF.DAX"), os.path.join(root, "blind", "journal"))
        run(work, [BIN + "/session/vkstopx"], t.end)
        blind = next_programs(work, t)[:2]
    finally:
        shutil.rmtree(root)
    runs, bad = faultlib.sweep(CALLS, FAULTS, lambda call, fault, n: one_run(t, call, fault, n, (old, new, blind)),
                               JOBS, t.name + ": ")
    print("vkstopx taking back %s: %d faulted runs, %d mismatches" % (t.name, runs, bad))
    return runs, bad


def main():
    results = [sweep(t) for t in (CLOCK_AHEAD, ZONE_WEST)]
    sys.exit(1 if any(bad or not runs for runs, bad in results) else 0)


main()
