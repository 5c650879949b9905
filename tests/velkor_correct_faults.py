"""Fault injection on the corrections of velkor.

Each correction (an add, one over midnight, a set, a remove, an undo) runs
once cleanly for its new files, then once per fault at every write, fsync,
rename, openat and unlink of that run: the call fails once (ENOSPC, EIO) or
the program is killed with SIGKILL there. Then the next program runs:
`velkor status` in one copy, `vkstopx` in another. A run loses nothing when
after it the day list, the state file, the log VKKORR.DAX and the session
log VKSITZ.DAX are all the old ones or all the new ones, byte for byte (for vkstopx: what it
makes of the old or of the new ones), and no pending change is left; when
the exit status says whether the correction was made (0 for the new files,
another for the old ones; a killed run may leave either); and when the same
command run again, as a user would after a fault that was told (killed, an
exit status not 0, a line on stderr such as "gespeichert, wird beim
nächsten Aufruf abgeschlossen"), gives the new files too: made once, never
twice (an undo that undid the correction before it as well would leave
other files); and the session log, replayed, gives the list after every
next program (tests/sesslog_check.py).

Usage: velkor_correct_faults.py BIN_DIR [JOBS]; prints one line per
correction, exits 1 when a run lost something.
"""
import os
import re
import shutil
import sys
import tempfile

import faultlib
import sesslog_check

BIN = os.path.abspath(sys.argv[1])
JOBS = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 4
PRELOAD = faultlib.FAKETIME
NOW = "2026-12-26 12:00:00"
FILES = ("VKLISTE.DAX", "VKDATEN.DAX", "VKKORR.DAX", "VKSITZ.DAX")
CALLS = ("write", "fsync", "rename", "openat", "unlink")
FAULTS = ("error=ENOSPC", "error=EIO", "signal=SIGKILL")
STATE = b"12-26-2026\r\n 28800 \r\n 3600 \r\n123:04:05\r\n 2 \r\n"
LIST = b"23.12.2026\r\n05:00:00\r\n 2 \r\n24.12.2026\r\n02:00:00\r\n 1 \r\n"
CORRECTIONS = [
    ["add", "24.12.2026", "08:00:00", "12:00:00"],
    ["add", "25.12.2026", "22:00:00", "26.12.2026", "01:30:00"],
    ["set", "23.12.2026", "04:30:00", "1"],
    ["remove", "24.12.2026"],
    ["undo"],
]
ENV = dict(os.environ, TZ="UTC")


def run(work, args, strace=None):
    env = dict(ENV, FAKETIME=NOW)
    run.rc, run.err = faultlib.run(work, args, env, PRELOAD, strace)
    return run.rc


def files(work):
    out = []
    for name in FILES:
        path = os.path.join(work, name)
        data = open(path, "rb").read() if os.path.exists(path) else None
        # when a fault hits faketime's own start the real clock dates the log line
        if name == "VKKORR.DAX" and data:
            data = re.sub(rb" \| \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d \| ", b" | WHEN | ", data)
        out.append(data)
    return tuple(out)


def fixture(root, name):
    work = os.path.join(root, name)
    os.makedirs(work)
    open(os.path.join(work, "VKDATEN.DAX"), "wb").write(STATE)
    open(os.path.join(work, "VKLISTE.DAX"), "wb").write(LIST)
    # two changes before: the undo takes back the second, an undo made twice the first as well
    for words in (["add", "22.12.2026", "08:00:00", "09:00:00"], ["add", "21.12.2026", "10:00:00", "11:00:00"]):
        rc = run(work, [BIN + "/cli/velkor"] + words)
        assert rc == 0, "a change before: %d %s" % (rc, run.err)
    return work


def next_programs(work):
    """The files after velkor status, and after vkstopx, each on a copy."""
    other = work + ".stop"
    shutil.copytree(work, other)
    rc = run(work, [BIN + "/cli/velkor", "status"])
    left = ["%s (velkor status: %d %s)" % (n, rc, run.err) for n in os.listdir(work) if n == "VKKORR.NEU"]
    run(other, [BIN + "/session/vkstopx"])
    for where in (work, other):
        lines, problem = sesslog_check.check(where)
        if problem:
            left.append("a session log apart from the list: %s %r" % (problem, lines))
    return files(work), files(other), left


def expected(words):
    root = tempfile.mkdtemp()
    try:
        old = fixture(root, "old")
        new = fixture(root, "new")
        run(new, [BIN + "/cli/velkor"] + words)
        return next_programs(old)[:2], next_programs(new)[:2]
    finally:
        shutil.rmtree(root)


def faketimes_own(work):
    """Whether the fault of the last traced run hit a call of the fake clock's
    library (its own files, made at the start and removed at the end)."""
    lines = open(os.path.join(work, "..", "trace")).read().splitlines()
    # an error is marked INJECTED; a kill leaves its call without a result
    hit = [line for line in lines if "INJECTED" in line or line.rstrip().endswith("= ?")]
    return any("/dev/shm/" in line or "faketime" in line for line in hit[-1:])


def one_run(words, call, fault, n, old, new):
    """None when the fault was never reached, else the mismatch or ''."""
    root = tempfile.mkdtemp()
    try:
        work = fixture(root, "w")
        rc = run(work, [BIN + "/cli/velkor"] + words, (call, fault, n))
        said = run.err
        if not faultlib.reached(work):
            return None
        again = work + ".again"
        shutil.copytree(work, again)
        got = next_programs(work)
        if got[2]:
            return "a pending change left: %s" % got[2]
        if got[:2] not in (old, new):
            return "a mix: %r" % (got[0],)
        killed = fault.startswith("signal")
        if not killed and (rc == 0) != (got[:2] == new):
            return "exit status %d, but the files are the %s ones (%r)" % (rc, "new" if got[:2] == new else "old", said)
        if (rc == 0 and "velkor:" not in said) or faketimes_own(work):
            return ""  # told as done (or the fault was the fake clock's): a second run is a second correction
        retry = run(again, [BIN + "/cli/velkor"] + words)
        if next_programs(again)[0] != new[0]:
            return "run again after exit %d (%r), it made the change twice or not at all (%d %r)" % (
                rc, said, retry, run.err)
        return ""
    finally:
        shutil.rmtree(root)


def main():
    bad = 0
    for words in CORRECTIONS:
        old, new = expected(words)
        assert old != new, words
        def one(call, fault, n, words=words, old=old, new=new):
            return one_run(words, call, fault, n, old, new)

        runs, mismatches = faultlib.sweep(CALLS, FAULTS, one, JOBS, " ".join(words) + ": ")
        print("%s: %d faulted runs, %d mismatches" % (" ".join(words), runs, mismatches))
        bad += mismatches
    sys.exit(1 if bad else 0)


main()
