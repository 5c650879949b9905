#!/usr/bin/env bash
# What a login pays to start a program from PREFIX/bin: the installed
# vkstartx (which changes into the working directory itself) run from
# elsewhere, against the build's vkstartx started in the working directory
# directly, in turn, on tmpfs (no fsync costs), wall time and processor
# time; the same for velkor status. With OLD_LAUNCHER, a launcher script of
# another version in front of the build's programs is measured too (git
# show REV:setup/velkor-launch.sh > FILE).
# Usage: bench/launcher.sh BUILD_DIR [RUNS] [OLD_LAUNCHER]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
runs=${2:-2000}
old=${3:-}
root=$(mktemp -d -p /dev/shm)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/prefix" > /dev/null
export HOME=$root/home XDG_DATA_HOME=
work=$HOME/.local/share/velkor
mkdir -p "$work"
printf '%s\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' "$(date +%m-%d-%Y)" > "$work/VKDATEN.DAX"
: > "$work/VKLISTE.DAX"
# each command: its directory, then its words
cmds=("$root|$root/prefix/bin/vkstartx" "$work|$build/session/vkstartx"
      "$root|$root/prefix/bin/velkor status" "$root|$build/cli/velkor --dir $work status")
if [ -n "$old" ]; then
  mkdir -p "$root/old/bin" "$root/old/lib/velkor"
  for p in vkstartx velkor; do
    cp "$old" "$root/old/bin/$p"
    chmod 755 "$root/old/bin/$p"
  done
  ln -s "$build/session/vkstartx" "$root/old/lib/velkor/vkstartx"
  ln -s "$build/cli/velkor" "$root/old/lib/velkor/velkor"
  cmds+=("$root|$root/old/bin/vkstartx" "$root|$root/old/bin/velkor status")
fi
/usr/bin/python3 - "$runs" "${cmds[@]}" <<'PY'
import resource, statistics, subprocess, sys, time
runs, cmds = int(sys.argv[1]), sys.argv[2:]
wall = {c: [] for c in cmds}
cpu = {c: [] for c in cmds}
for i in range(runs + 50):
    for c in cmds if i % 2 else list(reversed(cmds)):
        where, words = c.split("|", 1)
        r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
        t = time.perf_counter()
        subprocess.run(words.split(), cwd=where, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
        dt = time.perf_counter() - t
        r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
        if i >= 50:
            wall[c].append(dt)
            cpu[c].append(r1.ru_utime - r0.ru_utime + r1.ru_stime - r0.ru_stime)
def fig(c):
    return statistics.median(wall[c]) * 1e3, statistics.mean(cpu[c]) * 1e3
names = ["bin/vkstartx", "vkstartx in the working directory", "bin/velkor status", "velkor --dir status",
         "old launcher vkstartx", "old launcher velkor status"]
for n, c in zip(names, cmds):
    w, p = fig(c)
    print(f"{n}: median {w:.3f} ms, processor {p:.3f} ms")
pairs = [(0, 1, "bin/vkstartx"), (2, 3, "bin/velkor status")]
if len(cmds) > 4:
    pairs += [(4, 1, "vkstartx, old launcher"), (5, 3, "velkor status, old launcher")]
for a, b, what in pairs:
    (wa, pa), (wb, pb) = fig(cmds[a]), fig(cmds[b])
    print(f"{what}: {wa / wb:.2f}x the program's wall time, {pa / pb:.2f}x its processor time")
PY
