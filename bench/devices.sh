#!/usr/bin/env bash
# Printer timings: the readiness check with no print server and with a
# stopped queue (goal: under 20 ms), and a full month's printout job.
# Needs root (it starts a private print server). Usage: bench/devices.sh BUILD
set -eu
VK_BIN=$(cd "${1:?build directory}" && pwd)
VK_SOURCE=$(cd "$(dirname "$0")/.." && pwd)
export VK_BIN VK_SOURCE
source "$VK_SOURCE/tests/lib.sh"
source "$VK_SOURCE/tests/devices_cups.sh"
BENCH=$VK_BIN/bench/devices_bench
new_workdir
cups_setup
export XDG_RUNTIME_DIR=$WORK HOME=$WORK

echo "== no print server"
CUPS_SERVER=$CUPSDIR/none.sock "$BENCH" ready 200

cups_start
cups_queue text text
lpadmin -d text
echo "== queue ready"
"$BENCH" ready 200
cupsdisable text
echo "== queue stopped"
"$BENCH" ready 200
cupsenable text
echo "== full month, submitted (30 jobs)"
"$BENCH" print 30
start=$(date +%s%N)
cups_wait_idle 60
echo "   all 30 printed $(( ($(date +%s%N) - start) / 1000000 )) ms after the last was submitted"
echo "== process start to answer, no server (hyperfine)"
CUPS_SERVER=$CUPSDIR/none.sock hyperfine -N -w 5 "$VK_BIN/tests/devices_printer_probe ready 1" 2>/dev/null |
  grep -E 'Time|Range' || true
