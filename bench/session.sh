#!/usr/bin/env bash
# A session start and end (vkstartx then vkstopx, without a terminal, as a
# login and a logout script run them) and a checkpoint of the running
# session (velkor checkpoint, as its timer runs it; each one rewrites the
# journal) against a bare process start; a start after an end and an end
# after a start, as logins and logouts follow each other (a start over a
# session still running, as the first line measures it, writes its journal
# in a change of several files); then a start and an end that close a day
# beside a day list of 100 years (36525 entries), where only the list's
# tail may be read.
# Usage: bench/session.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
runs=${2:-300}
dir=$(mktemp -d)
shm=$(mktemp -d -p /dev/shm)
trap 'rm -rf "$dir" "$shm"' EXIT
printf '%s\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' "$(date +%m-%d-%Y)" > "$dir/VKDATEN.DAX"
cd "$dir"
hyperfine -N --warmup 20 --runs "$runs" --export-json "$dir/out.json" \
  "$build/session/vkstartx" "$build/cli/velkor checkpoint" "$build/session/vkstopx" /bin/true >&2

# a login after a logout, a logout after a login
hyperfine -N --warmup 10 --runs "$runs" --export-json "$dir/pair.json" \
  --prepare "$build/session/vkstopx" "$build/session/vkstartx" >&2
hyperfine -N --warmup 10 --runs "$runs" --export-json "$dir/pair2.json" \
  --prepare "$build/session/vkstartx" "$build/session/vkstopx" >&2

# The start-up alone: the same start on tmpfs, where an fsync costs nothing
mkdir "$shm/run" && cp "$dir/VKDATEN.DAX" "$shm/run/" && cd "$shm/run"
hyperfine -N --warmup 20 --runs "$runs" --export-json "$dir/shm.json" "$build/session/vkstartx" /bin/true >&2
cd "$dir"

# 100 years of closed days up to the day before yesterday; each run closes yesterday
mkdir "$dir/long" && cd "$dir/long"
/usr/bin/python3 - <<'PY'
import datetime
day = datetime.date.today() - datetime.timedelta(days=2)
with open("list.base", "wb") as f:
    for n in range(36525, 0, -1):
        d = day - datetime.timedelta(days=n - 1)
        f.write(f"{d:%d.%m.%Y}\r\n0{n % 10}:15:30\r\n {n % 7 + 1} \r\n".encode())
PY
printf '%s\r\n 30000 \r\n 3600 \r\n1234:05:06\r\n 2 \r\n' "$(date -d yesterday +%m-%d-%Y)" > state.base
hyperfine -N --warmup 10 --runs "$runs" --export-json "$dir/long.json" \
  --prepare "sh -c 'cp state.base VKDATEN.DAX && cp list.base VKLISTE.DAX'" \
  "$build/session/vkstartx" "$build/session/vkstopx" >&2
/usr/bin/python3 - "$dir/out.json" "$dir/long.json" "$(stat -c %s list.base)" "$dir/shm.json" "$dir/pair.json" \
  "$dir/pair2.json" <<'PY'
import json, sys
def load(path):
    return {x["command"].rsplit("/", 1)[-1].replace(" ", "_"): x for x in json.load(open(path))["results"]}
r, long = load(sys.argv[1]), load(sys.argv[2])
def ms(x):  # wall time, and the processor time that a busy machine disturbs less
    return f"{x['mean']*1e3:.2f} ms (cpu {(x['user'] + x['system'])*1e3:.2f} ms)"
pair = r["vkstartx"]["mean"] + r["vkstopx"]["mean"]
true = r["true"]["mean"]
print(f"vkstartx {ms(r['vkstartx'])}, vkstopx {ms(r['vkstopx'])}, /bin/true {ms(r['true'])}")
print(f"velkor checkpoint {ms(r['velkor_checkpoint'])}")
print(f"a start after an end: vkstartx {ms(load(sys.argv[5])['vkstartx'])}, "
      f"an end after a start: vkstopx {ms(load(sys.argv[6])['vkstopx'])}")
print(f"start + end = {pair*1e3:.2f} ms = {pair/true:.1f} x /bin/true")
shm = load(sys.argv[4])
print(f"without the fsyncs' cost (tmpfs): vkstartx {ms(shm['vkstartx'])} = "
      f"{shm['vkstartx']['mean'] / shm['true']['mean']:.2f} x /bin/true {ms(shm['true'])}")
print(f"closing a day beside a 100-year day list ({int(sys.argv[3]) / 1e6:.2f} MB): "
      f"vkstartx {ms(long['vkstartx'])}, vkstopx {ms(long['vkstopx'])}")
PY
