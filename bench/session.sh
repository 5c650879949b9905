#!/usr/bin/env bash
# A session start and end (vkstartx then vkstopx, without a terminal, as a
# login and a logout script run them) against a bare process start.
# Usage: bench/session.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
runs=${2:-300}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '%s\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' "$(date +%m-%d-%Y)" > "$dir/VKDATEN.DAX"
cd "$dir"
hyperfine -N --warmup 20 --runs "$runs" --export-json "$dir/out.json" \
  "$build/session/vkstartx" "$build/session/vkstopx" /bin/true >&2
/usr/bin/python3 - "$dir/out.json" <<'PY'
import json, sys
r = {x["command"].rsplit("/", 1)[-1]: x for x in json.load(open(sys.argv[1]))["results"]}
pair = r["vkstartx"]["mean"] + r["vkstopx"]["mean"]
true = r["true"]["mean"]
print(f"vkstartx {r['vkstartx']['mean']*1e3:.2f} ms, vkstopx {r['vkstopx']['mean']*1e3:.2f} ms, "
      f"/bin/true {true*1e3:.2f} ms")
print(f"start + end = {pair*1e3:.2f} ms = {pair/true:.1f} x /bin/true")
PY
