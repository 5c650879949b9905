#!/usr/bin/env bash
# A session end that closes a day (vkstopx) beside a day list of 1 entry and
# of 100,000 entries (274 years): what the end costs should not grow with
# the list, whose tail alone is parsed. Wall and processor time by
# hyperfine, each run on fresh copies of the files (synced first, so that the
# end's fsync writes only what it changed); with valgrind also the
# instructions of one run (steadier on a busy machine).
# Usage: bench/closeday.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:?usage: bench/closeday.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-200}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
/usr/bin/python3 - <<'PY'
import datetime
day = datetime.date.today() - datetime.timedelta(days=2)
for name, count in (("list1", 1), ("list100000", 100000)):
    with open(name, "wb") as f:
        for n in range(count, 0, -1):
            d = day - datetime.timedelta(days=n - 1)
            f.write(f"{d:%d.%m.%Y}\r\n0{n % 10}:15:30\r\n {n % 7 + 1} \r\n".encode())
PY
printf '%s\r\n 30000 \r\n 3600 \r\n1234:05:06\r\n 2 \r\n' "$(date -d yesterday +%m-%d-%Y)" > state
for n in 1 100000; do
  mkdir "run$n"
  hyperfine -N --warmup 10 --runs "$runs" --export-json "$dir/$n.json" \
    --prepare "sh -c 'cp $dir/state $dir/run$n/VKDATEN.DAX && cp $dir/list$n $dir/run$n/VKLISTE.DAX && rm -f $dir/run$n/VKLAUF.DAX && sync $dir/run$n/VKLISTE.DAX $dir/run$n/VKDATEN.DAX'" \
    "sh -c 'cd $dir/run$n && exec $build/session/vkstopx'" >/dev/null 2>&1
done
/usr/bin/python3 - "$dir" <<'PY'
import json, sys
for n in (1, 100000):
    x = json.load(open(f"{sys.argv[1]}/{n}.json"))["results"][0]
    print(f"vkstopx closing a day beside {n:>6} entries: {x['mean']*1e3:.2f} ms "
          f"(median {x['median']*1e3:.2f} ms, cpu {(x['user'] + x['system'])*1e3:.2f} ms)")
PY
if command -v valgrind >/dev/null; then
  for n in 1 100000; do
    cp state "run$n/VKDATEN.DAX" && cp "list$n" "run$n/VKLISTE.DAX" && rm -f "run$n/VKLAUF.DAX"
    ir=$(cd "run$n" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/session/vkstopx" 2>&1 |
      sed -n 's/.*Collected : //p')
    printf 'vkstopx closing a day beside %6d entries: %s instructions\n' "$n" "$ir"
  done
fi
