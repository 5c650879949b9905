# Runs a program on a pty of our own, answers the terminal query, and
# reports the CPU time it used and the bytes it wrote per second, the first
# second (start-up, the first full frame) left out of the byte rate.
import os, pty, resource, select, sys, time

import tempfile
argv = sys.argv[1:]
inner = tempfile.NamedTemporaryFile(delete=False).name
argv = argv + [inner]
pid, fd = pty.fork()
if pid == 0:
    os.environ["TERM"] = "xterm-256color"
    os.execv(argv[0], argv)

start = time.time()
counted, answered = 0, False
buf = b""
while True:
    r, _, _ = select.select([fd], [], [], 0.5)
    if not r:
        continue
    try:
        data = os.read(fd, 65536)
    except OSError:
        break
    if not data:
        break
    buf = (buf + data)[-64:]
    if not answered and b"\x1b[c" in buf:
        os.write(fd, b"\x1b[?62;22c")
        answered = True
    if time.time() - start >= 1.0:
        counted += len(data)
_, status, usage = os.wait4(pid, 0)
elapsed = time.time() - start
cpu_ms = (usage.ru_utime + usage.ru_stime) * 1000
user_ms, sys_ms = usage.ru_utime * 1000, usage.ru_stime * 1000
loop_ms = open(inner).read().strip() or "?"
os.unlink(inner)
print("%s: %.1f s; CPU of the whole process %.1f ms (user %.1f, system %.1f), of the ten idle seconds %s ms; "
      "%.1f bytes/s written after the first second"
      % (" ".join(os.path.basename(a) for a in argv[:-1]), elapsed, cpu_ms, user_ms, sys_ms, loop_ms,
         counted / max(elapsed - 1.0, 0.001)))
