#!/usr/bin/env bash
# The watcher of the active time at rest: its processor time and wake-ups
# over SECONDS (default 60) in each of its two ways of waiting, side by
# side. Notified: logind's hints (a stand-in on a private bus, as the tests
# use), no change during the run, so it should not wake at all. Polling: a
# terminal's access time (a pseudo-terminal of the script), read every 30 s.
# And the keeper (velkor keep) of a text session of logind, which logind
# tells no change of: asked every 30 s, its wake-ups and logind's calls.
# The figures are taken from the kernel (schedstat: time on the processor;
# the context switches: each wake-up from its wait is one), after a second
# for its start. Then the session programs' start-up beside the build in
# BASE_DIR (a build without the active time), on tmpfs, where no fsync
# costs, in turn in one hyperfine run.
# Usage: bench/watch.sh BUILD_DIR [SECONDS] [BASE_DIR]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:-60}
base=${3:-}
velkor=$build/cli/velkor
dir=$(mktemp -d -p /dev/shm)
pids=()
# the watchers first, then what they read from
stop() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap stop EXIT

session() {  # DIR: a working directory with a running session
  mkdir -p "$1"
  printf '%s\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' "$(date +%m-%d-%Y)" > "$1/VKDATEN.DAX"
  (cd "$1" && "$build/session/vkstartx" < /dev/null)
}

dbus-daemon --session --address="unix:path=$dir/bus" --nofork > /dev/null 2>&1 &
pids+=($!)
sleep 0.3
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$dir/bus
/usr/bin/python3 -m dbusmock --system --template logind -l "$dir/calls" > /dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  /usr/bin/python3 -c 'import dbus; dbus.SystemBus().get_object("org.freedesktop.login1", "/org/freedesktop/login1").AddSession("c1", "seat0", 0, "u", True, dbus_interface="org.freedesktop.DBus.Mock")' \
    2> /dev/null && break
  sleep 0.1
done

session "$dir/notified"
(cd "$dir/notified" && XDG_SESSION_ID=c1 exec "$velkor" watch < /dev/null) &
pids+=($!)
notified=$!

# the keeper's user: a text session of this user's, a working directory
/usr/bin/python3 -c '
import dbus, os
bus = dbus.SystemBus()
mgr = bus.get_object("org.freedesktop.login1", "/org/freedesktop/login1")
p = mgr.AddSession("t1", "seat0", dbus.UInt32(os.getuid()), "me", True, dbus_interface="org.freedesktop.DBus.Mock")
bus.get_object("org.freedesktop.login1", p).UpdateProperties("org.freedesktop.login1.Session", {"Type": "tty"},
    dbus_interface="org.freedesktop.DBus.Mock")'
mkdir -p "$dir/kept"
printf '%s\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' "$(date +%m-%d-%Y)" > "$dir/kept/VKDATEN.DAX"
(cd "$dir/kept" && exec "$velkor" keep < /dev/null > /dev/null 2>&1) &
pids+=($!)
kept=$!
until [ -e "$dir/kept/VKLAUF.DAX" ]; do sleep 0.05; done

session "$dir/polling"
/usr/bin/python3 -c '
import os, sys, time
m, s = os.openpty()
print(os.ttyname(s), flush=True)
time.sleep(10 ** 6)' > "$dir/pty" &
pids+=($!)
until [ -s "$dir/pty" ]; do sleep 0.05; done
(cd "$dir/polling" && DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent exec "$velkor" watch --tty "$(cat "$dir/pty")" < /dev/null) &
pids+=($!)
polling=$!

sample() {  # PID: nanoseconds on the processor and context switches so far
  local cpu switches
  cpu=$(cut -d' ' -f1 "/proc/$1/schedstat")
  switches=$(awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status")
  echo "$cpu $switches"
}
sleep 1
read -r c0n w0n <<< "$(sample $notified)"
read -r c0p w0p <<< "$(sample $polling)"
read -r c0k w0k <<< "$(sample $kept)"
asks0=$(grep -c ' GetAll ' "$dir/calls")
sleep "$seconds"
read -r c1n w1n <<< "$(sample $notified)"
read -r c1p w1p <<< "$(sample $polling)"
read -r c1k w1k <<< "$(sample $kept)"
asks=$(($(grep -c ' GetAll ' "$dir/calls") - asks0))
calls=$(awk -v t0="$(date +%s)" -v s="$seconds" '$1 >= t0 - s && $2 != "emit"' "$dir/calls" | grep -vc ' GetAll ' || true)
awk -v s="$seconds" -v cn=$((c1n - c0n)) -v wn=$((w1n - w0n)) -v cp=$((c1p - c0p)) -v wp=$((w1p - w0p)) \
    -v ck=$((c1k - c0k)) -v wk=$((w1k - w0k)) -v asks=$asks 'BEGIN {
  printf "notified (logind): %.3f ms processor time, %d wake-ups in %d s (%.1f a minute)\n", cn / 1e6, wn, s, wn * 60 / s
  printf "polling (terminal): %.3f ms processor time, %d wake-ups in %d s (%.1f a minute)\n", cp / 1e6, wp, s, wp * 60 / s
  printf "keeper (a text session of logind): %.3f ms processor time, %d wake-ups in %d s (%.1f a minute), %d GetAll (%.1f a minute)\n", ck / 1e6, wk, s, wk * 60 / s, asks, asks * 60 / s
}'
echo "other calls to logind in that time: $calls"

if [ -n "$base" ]; then
  base=$(cd "$base" && pwd)
  # both in one directory, each run begins a session there; in turn, one
  # run of each after the other, so that a busy moment of the machine falls
  # on both alike (hyperfine would run all of one first)
  mkdir -p "$dir/start"
  printf '%s\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' "$(date +%m-%d-%Y)" > "$dir/start/VKDATEN.DAX"
  (cd "$dir/start" && /usr/bin/python3 - "$build/session/vkstartx" "$base/session/vkstartx" "${RUNS:-2000}" <<'PY'
import os, statistics, subprocess, sys, time
new, old, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
times = {new: [], old: []}
for i in range(runs + 50):
    for prog in (new, old) if i % 2 else (old, new):
        t = time.perf_counter()
        subprocess.run([prog], stdin=subprocess.DEVNULL, check=True)
        if i >= 50:
            times[prog].append(time.perf_counter() - t)
def fig(prog):
    x = times[prog]
    return statistics.median(x) * 1e3, statistics.mean(x) * 1e3
(nm, na), (om, oa) = fig(new), fig(old)
print(f"vkstartx on tmpfs, {runs} runs each in turn: median {nm:.3f} ms with the active time, "
      f"{om:.3f} ms without ({nm - om:+.3f} ms); mean {na:.3f} / {oa:.3f} ms ({na - oa:+.3f} ms)")
PY
  )
fi
