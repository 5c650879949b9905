#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, side by side,
# from its seed corpus (a copy: the repository's seeds stay as they are).
# Usage: tests/fuzz/run.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?build directory}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pids=()
names=()
for bin in "$build"/tests/fuzz/*_fuzz; do
  name=$(basename "$bin")
  corpus="$work/$name"
  mkdir -p "$corpus"
  seeds="$here/corpus/${name%_fuzz}"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -artifact_prefix="$work/$name-" -print_final_stats=1 "$corpus" > "$work/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
status=0
printf '%-22s %12s %8s\n' target executions crashes
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then crashes=0; else crashes=1; status=1; fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo '?')
  printf '%-22s %12s %8s\n' "$name" "$execs" "$crashes"
  if [ "$crashes" != 0 ]; then
    tail -40 "$work/$name.log" >&2
    for a in "$work/$name-"*; do [ -f "$a" ] && { echo "reproducer: $a" >&2; od -c "$a" | head -20 >&2; }; done
  fi
done
exit "$status"
