"""What the strace fault scripts share: a program run once, or with one
fault injected by strace (a call failing once, or the program killed at
it), with libfaketime (and more) preloaded into the program, not into strace.

faketime keeps an object in /dev/shm per process id, and one a killed
program left makes a later process with that id stop before main: those
of the traced processes are removed, and a run that met another's is run
again.
"""
import concurrent.futures
import os
import re
import subprocess

FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def run(work, args, env, preload, strace=None):
    """The exit status and standard error of args run in work; strace is
    (call, fault, n): the n-th call gets the fault."""
    trace = os.path.join(work, "..", "trace")
    cmd = args
    run_env = dict(env, LD_PRELOAD=preload)
    if strace:
        cmd = ["strace", "-f", "-qq", "-o", trace, "-e", "trace=" + strace[0], "-e", "inject=%s:%s:when=%d" % strace,
               "-E", "LD_PRELOAD=" + preload] + args
        run_env = env
    for _ in range(20):
        done = subprocess.run(cmd, cwd=work, env=run_env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
        err = done.stderr.decode(errors="replace")
        injected = strace and forget_killed(trace)
        if "ft_shm_create" not in err or injected:
            break
    return done.returncode, err


def forget_killed(trace):
    """Removes what faketime kept for the processes traced here (a killed one,
    or one whose removal of it failed by a fault); whether the fault was injected."""
    text = open(trace).read()
    for pid in set(re.findall(r"^(\d+) ", text, re.M)):
        for name in ("faketime_shm_" + pid, "sem.faketime_sem_" + pid):
            try:
                os.unlink("/dev/shm/" + name)
            except FileNotFoundError:
                pass
    return "INJECTED" in text or "killed by SIGKILL" in text


def reached(work):
    """Whether the last traced run in work met its fault."""
    text = open(os.path.join(work, "..", "trace")).read()
    return "INJECTED" in text or "killed by SIGKILL" in text


def hit_preload(work, preload):
    """Whether the fault of the last traced run was the loader's opening of a
    preloaded library: then the test's stand-in is missing, not the program."""
    text = open(os.path.join(work, "..", "trace")).read()
    return any(lib in line for line in text.splitlines() if "INJECTED" in line for lib in preload.split(":"))


def sweep(calls, faults, one, jobs, label):
    """one(call, fault, n) for the n-th call of each kind with each fault,
    n from 1 on until a run finds no n-th call (one returns None); "skip" is
    no run, any other text a mismatch, printed with label. The numbers of
    runs and of mismatches."""
    runs = mismatches = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for call in calls:
            for fault in faults:
                n = 1
                while True:
                    results = [b.result() for b in [pool.submit(one, call, fault, k) for k in range(n, n + jobs)]]
                    for k, r in zip(range(n, n + jobs), results):
                        if r and r != "skip":
                            print("%s%s %s at call %d: %s" % (label, call, fault, k, r))
                            mismatches += 1
                    runs += sum(1 for r in results if r not in (None, "skip"))
                    if None in results:
                        break
                    n += jobs
    return runs, mismatches
