#!/usr/bin/env bash
# The session log's cost on tmpfs with 101 years of it (1900-2000: every day
# one to three sessions, 36,890 days, about 6 MB): `velkor report --year`
# and `velkor sessions --month` as whole processes, a year found by
# bisection; and a session end, which appends its lines to the log planned
# from its last bytes: its system calls on VKSITZ.DAX (strace) and its time
# beside the same end over an empty log.
# Usage: bench/sesslog.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:?usage: bench/sesslog.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-50}
work=$(mktemp -d /dev/shm/vksesslog.XXXXXX)
trap 'rm -rf "$work"' EXIT
export TZ=Europe/Berlin
/usr/bin/python3 - "$work" <<'PY'
import datetime, os, sys, zoneinfo
work = sys.argv[1]
berlin = zoneinfo.ZoneInfo("Europe/Berlin")
day, end = datetime.date(1900, 1, 1), datetime.date(2000, 12, 31)
log, listed = [], []
while day <= end:
    total = 0
    n = 1 + day.toordinal() % 3
    for i in range(n):
        a = datetime.datetime(day.year, day.month, day.day, 7 + 4 * i, 0, tzinfo=berlin)
        b = a + datetime.timedelta(hours=3, minutes=17)
        iso = lambda t: t.isoformat()
        total += 11820
        log.append("%s %s %s 11820 %s %d recorded" % (day.isoformat(), iso(a), iso(b), 9000 if i else "-", i + 1))
    listed.append("%s\r\n%02d:%02d:%02d\r\n %d \r\n" % (day.strftime("%d.%m.%Y"), total // 3600, total // 60 % 60, total % 60, n))
    day += datetime.timedelta(days=1)
open(os.path.join(work, "VKSITZ.DAX"), "w", newline="").write("".join(l + "\r\n" for l in log))
open(os.path.join(work, "VKLISTE.DAX"), "w", newline="").write("".join(listed))
open(os.path.join(work, "VKDATEN.DAX"), "w", newline="").write("01-01-2001\r\n 0 \r\n 0 \r\n0:00:00\r\n 0 \r\n")
print("%d log lines, %d listed days" % (len(log), len(listed)))
PY
ls -l "$work/VKSITZ.DAX" "$work/VKLISTE.DAX"
/usr/bin/python3 - "$build" "$work" "$runs" <<'PY'
import os, shutil, subprocess, sys, time
build, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
velkor, session = os.path.join(build, "cli", "velkor"), os.path.join(build, "session")
env = dict(os.environ, FAKETIME="2001-01-01 12:00:00")
ft = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"

def timed(args, cwd, n, pre=None):
    ms = []
    for _ in range(n):
        if pre:
            pre()
        t = time.perf_counter()
        subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ms.append((time.perf_counter() - t) * 1000)
    ms.sort()
    return ms[0], ms[len(ms) // 2], ms[-1]

for what in (["report", "--year", "2000"], ["report", "--year", "1900"], ["sessions", "--month", "2000-03"],
             ["sessions", "--month", "1900-01"], ["report", "--year", "2000", "--format", "json"]):
    lo, med, hi = timed([velkor, "--dir", work] + what, work, runs)
    print("%-46s min %6.2f ms  median %6.2f ms  max %6.2f ms  (%d runs)" % ("velkor " + " ".join(what), lo, med, hi, runs))

# a session end over the 100-year log and over an empty one: a start, then the end measured
empty = work + ".empty"
os.makedirs(empty)
shutil.copy(os.path.join(work, "VKDATEN.DAX"), empty)
for name, where in (("100 years", work), ("empty", empty)):
    start = lambda: subprocess.run([os.path.join(session, "vkstartx")], cwd=where, check=True, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    lo, med, hi = timed([os.path.join(session, "vkstopx")], where, runs, start)
    print("%-46s min %6.2f ms  median %6.2f ms  max %6.2f ms  (%d runs)" % ("vkstopx, log " + name, lo, med, hi, runs))
shutil.rmtree(empty)
# what the end does to the log: its calls on VKSITZ.DAX
subprocess.run([os.path.join(session, "vkstartx")], cwd=work, check=True, stdin=subprocess.DEVNULL,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
trace = os.path.join(work, "..", os.path.basename(work) + ".trace")
subprocess.run(["strace", "-f", "-qq", "-y", "-o", trace, "-e", "trace=openat,read,pread64,write,pwrite64,ftruncate,fsync",
                os.path.join(session, "vkstopx")], cwd=work, check=True, stdin=subprocess.DEVNULL,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
calls = [l.strip() for l in open(trace) if "VKSITZ.DAX>" in l or '"VKSITZ.DAX"' in l]
os.remove(trace)
print("vkstopx's calls on VKSITZ.DAX (%d bytes):" % os.path.getsize(os.path.join(work, "VKSITZ.DAX")))
for c in calls:
    print("  " + c[:150])
PY
