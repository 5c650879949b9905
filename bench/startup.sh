#!/usr/bin/env bash
# The start-up of `velkor status` in this build beside another (BASE_DIR,
# say one that links libsystemd at start), in turn, on tmpfs: wall time
# and processor time per run, and the libraries each one names to the
# loader (readelf): only `velkor keep` and `velkor watch` load libsystemd,
# at run time, so a status pays nothing for it.
# Usage: bench/startup.sh BUILD_DIR BASE_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
base=$(cd "${2:?base build directory}" && pwd)
runs=${3:-3000}
dir=$(mktemp -d -p /dev/shm)
trap 'rm -rf "$dir"' EXIT
printf '%s\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' "$(date +%m-%d-%Y)" > "$dir/VKDATEN.DAX"
: > "$dir/VKLISTE.DAX"
for b in "$base" "$build"; do
  echo "$b/cli/velkor needs: $(readelf -d "$b/cli/velkor" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | tr '\n' ' ')"
done
/usr/bin/python3 - "$runs" "$dir" "$base/cli/velkor" "$build/cli/velkor" <<'PY'
import resource, statistics, subprocess, sys, time
runs, where, progs = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
wall = {p: [] for p in progs}
cpu = {p: [] for p in progs}
for i in range(runs + 50):
    for p in progs if i % 2 else list(reversed(progs)):
        r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
        t = time.perf_counter()
        subprocess.run([p, "status"], cwd=where, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
        dt = time.perf_counter() - t
        r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
        if i >= 50:
            wall[p].append(dt)
            cpu[p].append(r1.ru_utime - r0.ru_utime + r1.ru_stime - r0.ru_stime)
for p in progs:
    print(f"{p} status: median {statistics.median(wall[p]) * 1e3:.3f} ms, processor {statistics.mean(cpu[p]) * 1e3:.3f} ms")
(a, b) = progs
print(f"difference: {(statistics.median(wall[b]) - statistics.median(wall[a])) * 1e3:+.3f} ms wall, "
      f"{(statistics.mean(cpu[b]) - statistics.mean(cpu[a])) * 1e3:+.3f} ms processor")
PY
