"""Fault injection on the session programs run without a terminal.

For every write, pwrite, ftruncate, fsync, rename, openat, unlink and flock
of a clean run of each case, one run per fault: the call fails once with
ENOSPC, EIO or EACCES, or the program is killed with SIGKILL at it; and once
the directory is locked, each call is interrupted once (EINTR), which the
program must retry: it ends as the clean run does. What a run left is
judged as the next program sees it (one that finishes a change of several
files left pending). A run loses nothing when
- the state file is the old record or the new one, byte for byte;
- the day list is the old list or the old list plus the closed day (an
  empty list counts as a missing one);
- the active-time file is the old one or the new one, and the new one
  exactly when the record is new (never a session without its active time,
  nor its active time without the session); and so is the session log;
- a start whose new record is there has the new session's journal;
- exit status 0 means the new record and its day-list entry are there, a
  failure (not a kill) means the old record is still there: the status
  tells whether the session was booked;
- when the old record survived, one clean run afterwards gives exactly what
  one clean run gives at the start (no day entered twice, no active time
  lost);
- a fault that leaves the journal unreadable (said: "VKLAUF.DAX nicht
  lesbar") may instead give what a clean run without a journal gives: the
  session then counts as the state file says;
- the other kind of program run next (a start after a killed end, an end
  after a killed start) leaves a readable record, a list of whole entries in
  which no two neighbours share a date, and no temporary file; and the
  grand total is again the list's sum plus the day total (give or take what
  the fixture starts with): no session is in the list but not in the total;
  and the session log replayed gives the list and the state file's day
  (tests/sesslog_check.py).

Then programs killed one after another at their commit, on later and later
days: list and total must agree once one runs through.

Usage: robust_faults.py BIN_DIR [JOBS]; prints one line per case and the
totals, exits 1 when a run lost something.
"""
import collections
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sesslog_check  # noqa: E402

BIN = os.path.abspath(sys.argv[1])
JOBS = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 4
PRELOAD = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
# a sanitizer build: the leak checker cannot run under strace, faketime's preload comes first
os.environ["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0:detect_leaks=0"
CALLS = ("write", "pwrite64", "ftruncate", "fsync", "rename", "openat", "unlink", "flock")
FAULTS = ("error=ENOSPC", "error=EIO", "error=EACCES", "signal=SIGKILL")

STATE = b"03-03-1994\r\n 29730 \r\n 3720 \r\n123:04:05\r\n 2 \r\n"
LIST = b"02.03.1994\r\n07:00:00\r\n 3 \r\n"
FAKEBOOT = os.path.join(BIN, "tests", "libvkfakeboot.so")
BEGUN = 762855330  # 03.03.1994 08:15:30 UTC, the record's start


def item(n):
    return (b"-" if n < 0 else b" ") + str(abs(n)).encode() + b" \r\n"


def journal(checkpoints, last, spans):
    """The journal of the record's session in boot-a, begun at BEGUN (boot
    clock 1000 s), last read at BEGUN + last, with the watcher's spans (as
    offsets from BEGUN), checked."""
    body = b"boot-a\r\n" + STATE + item(checkpoints)
    for wall in (BEGUN, BEGUN + last):
        body += item(wall) + item((wall - BEGUN + 1000) * 1000) * 2
    body += item(0) + b"AKTIV\r\nboot-a\r\n" + item(0) + item(BEGUN + last) + item(-1) + item(-1) + item(len(spans))
    for a, b in spans:
        body += item(BEGUN + a) + item(BEGUN + b)
    return body + b"PRUEFSUMME %08X\r\n" % zlib.crc32(body)


# a watched session, half an hour active, noted an hour after its start
WATCHED = journal(0, 3600, [(60, 1860)])
# a session never ended: checked at 09:15:30, before a crash
CRASHED = journal(1, 3600, [(60, 1860)])
Case = collections.namedtuple("Case", "prog name when listing journal boot", defaults=(None, None))
# program, day list name, fake time, day list before (None: no file), the
# journal before, the boot clock's seconds then (the fake boot a)
CASES = [
    Case("vkstartx", "VKLISTE.DAX", "1994-03-03 11:00:00", LIST),
    Case("vkstartx", "VKLISTE.DAX", "1994-03-04 08:00:00", LIST),
    Case("vkstopx", "vkliste.dax", "1994-03-03 10:00:00", LIST),
    Case("vkstopx", "vkliste.dax", "1994-03-04 00:30:00", LIST),
    Case("vkstopx", "vkliste.dax", "1994-03-04 00:30:00", None),
    Case("vkstopx", "vkliste.dax", "1994-03-04 00:30:00", LIST + b"\x1a"),  # a list from DOS
    Case("vkstopx", "vkliste.dax", "1994-03-06 02:00:00", LIST),  # several days closed at once
    # the active time goes with the booking: the state file and VKAKTIV.DAX in one change
    Case("vkstopx", "vkliste.dax", "1994-03-03 10:00:00", LIST, WATCHED, 7270),
    # a start that books a session never ended, with its active time, and writes its own journal
    Case("vkstartx", "VKLISTE.DAX", "1994-03-04 08:00:00", LIST, CRASHED, 60),
]
# the other kind of program and when it runs next
NEXT = {"vkstartx": ("vkstopx", "1994-03-07 12:00:00"), "vkstopx": ("vkstartx", "1994-03-07 08:00:00")}
INTERRUPT = "error=EINTR"
LAST = threading.local()  # the standard error of this thread's last run
RECORD = re.compile(rb"\d\d-\d\d-\d{4}\r\n[ -]\d+ \r\n[ -]\d+ \r\n(\d{1,5}:\d\d:\d\d)?\r\n[ -]\d+ \r\n\Z")
ENTRY = re.compile(rb"(\d\d\.\d\d\.\d{4})\r\n(\d\d+:\d\d:\d\d)\r\n[ -]\d+ \r\n")


def seconds(text):
    h, m, s = text.split(b":")
    return int(h or 0) * 3600 + int(m) * 60 + int(s)


def balance(state, daylist):
    """The list's sum plus the day total minus the grand total, in seconds."""
    lines = state.split(b"\r\n")
    total = seconds(lines[3]) if b":" in lines[3] else 0
    listed = sum(seconds(m.group(2)) for m in ENTRY.finditer(daylist.split(b"\x1a")[0]))
    return listed + int(lines[2]) - total


def prepare(case):
    work = tempfile.mkdtemp(prefix="vkfault.")
    with open(os.path.join(work, "VKDATEN.DAX"), "wb") as f:
        f.write(STATE)
    if case.listing is not None:
        with open(os.path.join(work, "VKLISTE.DAX"), "wb") as f:
            f.write(case.listing)
    if case.journal is not None:
        with open(os.path.join(work, "VKLAUF.DAX"), "wb") as f:
            f.write(case.journal)
    return work


def read(work, name):
    for n in os.listdir(work):
        if n.lower() == name.lower():
            with open(os.path.join(work, n), "rb") as f:
                return f.read()
    return None


def files(work):
    """State file, day list, active-time file and session log; an empty day
    list holds no entry, just as a missing one."""
    return (read(work, "VKDATEN.DAX"), read(work, "VKLISTE.DAX") or b"", read(work, "VKAKTIV.DAX") or b"",
            read(work, "VKSITZ.DAX") or b"")


def seen_next(work):
    """The files as the next program sees them: it finishes a pending change."""
    if os.path.exists(os.path.join(work, "VKKORR.NEU")):
        subprocess.run([os.path.join(BIN, "cli", "velkor"), "status"], cwd=work, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
    return files(work)


def journal_of(work, state):
    """Whether the journal there belongs to this record (its lines 2 to 6)."""
    j = read(work, "VKLAUF.DAX")
    return j is not None and j.split(b"\r\n")[1:6] == state.split(b"\r\n")[:5]


def run(work, prog, when, inject=None, trace=None, boot=None):
    preload = PRELOAD if boot is None else FAKEBOOT + ":" + PRELOAD
    cmd = ["strace", "-f", "-qq", "-y", "-o", trace or os.devnull, "-E", "LD_PRELOAD=" + preload,
           "-E", "FAKETIME=" + when]
    if boot is not None:
        cmd += ["-E", "VK_FAKE_BOOT_ID=boot-a", "-E", "VK_FAKE_BOOTTIME=%d" % boot, "-E", "VK_FAKE_MONOTONIC=%d" % boot]
    if inject:
        cmd += ["-e", "trace=" + inject.split(":")[0], "-e", "inject=" + inject]
    else:
        cmd += ["-e", "trace=" + ",".join(CALLS)]
    cmd.append(os.path.join(BIN, "session", prog))
    p = subprocess.run(cmd, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, timeout=30)
    LAST.stderr = p.stderr
    if p.returncode < 0:
        drop_stale_faketime_shm()
    return p.returncode


def drop_stale_faketime_shm():
    """A killed program leaves the fake clock's shared memory behind, named by
    its process id; a later program given the same id then fails to start.
    Removes those of processes that no longer run."""
    for name in os.listdir("/dev/shm"):
        m = re.fullmatch(r"(?:sem\.)?faketime_(?:sem|shm)_(\d+)", name)
        if m and not os.path.exists(f"/proc/{m.group(1)}"):
            try:
                os.remove(os.path.join("/dev/shm", name))
            except FileNotFoundError:
                pass


def clean(case):
    """The outcome of one clean run and, per kind, the numbers of its calls.

    The calls of the fake clock's own library are left out (a fault there
    would only change the time the run sees), and so are the sanitizer
    runtime's probes of its own memory through a pipe."""
    work = prepare(case)
    trace = os.path.join(work, ".trace")
    rc = run(work, case.prog, case.when, trace=trace, boot=case.boot)
    counts = collections.Counter()
    calls = collections.defaultdict(list)
    locked = set()  # (call, n) made while the directory is locked
    with open(trace) as f:
        for line in f:
            m = re.match(r"\s*\d+\s+(\w+)\((.*)", line)
            if not m or m.group(1) not in CALLS:
                continue
            counts[m.group(1)] += 1
            if not any(x in m.group(2) for x in ("faketime", "/dev/shm/", "<pipe:", "memfd:")):
                calls[m.group(1)].append(counts[m.group(1)])
                if locked or (m.group(1) == "flock" and "LOCK_EX)" in m.group(2)):
                    locked.add((m.group(1), counts[m.group(1)]))
    os.remove(trace)
    outcome = files(work)
    shutil.rmtree(work)
    if rc != 0:
        sys.exit(f"clean run of {case.prog} at {case.when} failed with {rc}")
    if case.journal is not None and not outcome[2]:
        sys.exit(f"clean run of {case.prog} at {case.when} booked no active time")
    return outcome, calls, locked


def without_journal(case):
    """What a clean run gives when the journal cannot be read."""
    work = prepare(case._replace(journal=None))
    try:
        run(work, case.prog, case.when, boot=case.boot)
        return files(work)
    finally:
        shutil.rmtree(work)


def other_program_after(work, case):
    """Runs the other kind of program next; returns a problem text or None."""
    other, when = NEXT[case.prog]
    before = balance(STATE, case.listing or b"")
    rc = run(work, other, when)
    state, daylist = files(work)[:2]
    text = daylist.split(b"\x1a")[0]
    entries = list(ENTRY.finditer(text))
    dates = [m.group(1) for m in entries]
    if rc != 0 or not RECORD.match(state or b""):
        return f"{other} afterwards: exit {rc} ({LAST.stderr!r}), record {state!r}"
    if sum(len(m.group(0)) for m in entries) != len(text):
        return f"{other} afterwards: the day list holds more than whole entries: {daylist!r}"
    if any(a == b for a, b in zip(dates, dates[1:])):
        return f"{other} afterwards: a day is listed twice: {daylist!r}"
    if any(re.fullmatch(r"\.VKDATEN\.DAX\.\w{6}", n) for n in os.listdir(work)):
        return f"{other} afterwards: a temporary file was left behind"
    if balance(state, daylist) != before:
        return (f"{other} afterwards: list and total {balance(state, daylist) - before} s apart: "
                f"{state!r} {daylist!r}")
    lines, problem = sesslog_check.check(work)
    if problem:
        return f"{other} afterwards: session log: {problem}: {lines!r}"
    return None


def one(case, new, bare, call, n, fault):
    """Runs one fault; returns a problem text or None."""
    old = (STATE, case.listing or b"", b"", b"")
    work = prepare(case)
    try:
        trace = os.path.join(work, ".trace")
        rc = run(work, case.prog, case.when, inject=f"{call}:{fault}:when={n}", trace=trace, boot=case.boot)
        with open(trace) as f:
            hit = [line for line in f if "(INJECTED)" in line]
        os.remove(trace)
        # the fake clock's library opens a varying number of its own files
        # first, so the n-th call may be one of those: not the program's; nor
        # is the loader's opening of a preloaded stand-in
        if any(x in line for line in hit for x in ("faketime", "/dev/shm/", "libvkfakeboot")):
            return None, rc
        got = seen_next(work)
        if b"VKLAUF.DAX nicht lesbar" in LAST.stderr and got == bare:
            return None, rc  # counted as the state file says, as said
        killed = fault.startswith("signal")
        problems = []
        if fault == INTERRUPT and (rc != 0 or got != new):
            problems.append("an interrupted call was not made again")
        if got[0] not in (old[0], new[0]):
            problems.append("state file is neither the old nor the new record")
        if got[1] not in (old[1], new[1]):
            problems.append("day list is neither the old nor the new list")
        if rc == 0 and got != new:
            problems.append("exit status 0 without the new record and list")
        if rc != 0 and not killed and got[0] != old[0]:
            problems.append(f"exit status {rc} although the new record was written")
        if got[0] == new[0] and got[1] != new[1]:
            problems.append("new record without its day-list entry")
        if got[2] not in (old[2], new[2]) or (new[2] != old[2] and (got[0] == new[0]) != (got[2] == new[2])):
            problems.append("the active time is not booked with the session, once: %r" % (got[2],))
        if got[3] not in (old[3], new[3]) or (new[3] != old[3] and (got[0] == new[0]) != (got[3] == new[3])):
            problems.append("the session log is not written with the session, once: %r" % (got[3],))
        if case.prog == "vkstartx" and got[0] == new[0] and not journal_of(work, new[0]):
            problems.append("the new session has no journal")
        if not problems:
            other = work + ".other"
            shutil.copytree(work, other, symlinks=True)
            try:
                problem = other_program_after(other, case)
            finally:
                shutil.rmtree(other)
            if problem:
                problems.append(problem)
        if not problems and got[0] == old[0]:
            again = run(work, case.prog, case.when, boot=case.boot)
            if again != 0 or files(work) != new:
                problems.append("a clean run afterwards does not give the clean outcome")
        return "; ".join(problems) or None, rc
    finally:
        shutil.rmtree(work)


# Programs killed one after another at their commit (the state file's
# rename), each after its append, on later and later days, then one that
# runs through: list and total must agree at the end however often the same
# days were closed again.
KILLED_IN_A_ROW = [
    ("vkstopx", "1994-03-04 00:30:00"),
    ("vkstartx", "1994-03-04 08:00:00"),
    ("vkstopx", "1994-03-05 09:00:00"),
    ("vkstartx", "1994-03-06 08:00:00"),
]


def killed_in_a_row():
    """Returns a problem text or None."""
    work = prepare(Case("", "", "", LIST))
    try:
        before = balance(STATE, LIST)
        for prog, when in KILLED_IN_A_ROW:
            if run(work, prog, when, inject="rename:signal=SIGKILL:when=1") >= 0:
                return f"{prog} at {when} was not killed"
        if run(work, "vkstopx", "1994-03-06 12:00:00") != 0:
            return f"the last end failed: {LAST.stderr!r}"
        state, daylist = files(work)[:2]
        if balance(state, daylist) != before:
            return f"list and total {balance(state, daylist) - before} s apart: {state!r} {daylist!r}"
        lines, problem = sesslog_check.check(work)
        return f"session log: {problem}: {lines!r}" if problem else None
    finally:
        shutil.rmtree(work)


def main():
    tried = lost_nothing = 0
    failed = []
    problem = killed_in_a_row()
    print(f"{len(KILLED_IN_A_ROW)} programs killed in a row at their commit, then an end: "
          + (problem or "list and total agree"))
    if problem:
        failed.append("killed in a row: " + problem)
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        for case in CASES:
            new, counts, locked = clean(case)
            bare = without_journal(case) if case.journal is not None else new
            jobs = {}
            for call in CALLS:
                for n in counts[call]:
                    for fault in FAULTS + ((INTERRUPT,) if (call, n) in locked else ()):
                        jobs[pool.submit(one, case, new, bare, call, n, fault)] = (call, n, fault)
            ok = 0
            for fut, (call, n, fault) in jobs.items():
                problem, rc = fut.result()
                if problem:
                    failed.append(f"{case.prog} at {case.when}, {call} #{n} {fault} (exit {rc}): {problem}")
                else:
                    ok += 1
            calls = ", ".join(f"{len(counts[c])} {c}" for c in CALLS)
            start = "with a day list" if case.listing is not None else "without a day list"
            if case.journal is not None:
                start += ", a journal with active time" + (" of a session never ended" if case.prog == "vkstartx" else "")
            print(f"{case.prog:8} at {case.when} {start}: {calls}; {len(jobs)} runs, {ok} lost nothing")
            tried += len(jobs)
            lost_nothing += ok
    print(f"fault runs tried: {tried}, lost nothing: {lost_nothing}")
    for f in failed:
        print("LOST: " + f, file=sys.stderr)
    sys.exit(1 if failed else 0)


main()
