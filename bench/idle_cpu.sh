#!/usr/bin/env bash
# CPU time of a program idle in PollInput for 10 s (goal: under 10 ms), and
# the bytes a second written while only the tick clock overlay runs (goal:
# under 100). Usage: bench/idle_cpu.sh build/release
set -euo pipefail
build=${1:?build directory}
here=$(dirname "$0")
/usr/bin/python3 "$here/ptymeasure.py" "$build/bench/idle_bench" idle
/usr/bin/python3 "$here/ptymeasure.py" "$build/bench/idle_bench" overlay
