#!/usr/bin/env bash
# VELKORS idle on its main screen in tmux (80 x 25): the time from start to
# the first full frame, then over 30 s the CPU time it used, how often it
# woke up (its voluntary context switches: each sleep it came back from) and
# the bytes it wrote to the terminal per second. With KEYS and TEXT it is
# measured on the screen those keys open instead, once TEXT shows: the
# large-digit clock is bench/velkors_idle.sh BUILD_DIR 30 "M-s u" Uhrzeit.
# Usage: bench/velkors_idle.sh BUILD_DIR [SECONDS [KEYS TEXT]]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:-30}
keys=${3:-}
text=${4:-}
work=$(mktemp -d)
sock="vkbench$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$build"/share/velkor/* "$work"/
today=$(date +%m-%d-%Y)
printf '%s\r\n %s \r\n %s \r\n%s\r\n %s \r\n' "$today" 0 0 "0:00:00" 1 > "$work/VKDATEN.DAX"

tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -c "$work" "sleep 0.5; exec $build/main/velkors"
tmux -L "$sock" pipe-pane -o "cat > $work/tty.out"
start=$(date +%s%N)
# the first full frame: the picture's captions and the hint line on row 24
until tmux -L "$sock" capture-pane -p | grep -q "Buchstaben des gew"; do sleep 0.002; done
first=$(date +%s%N)
pid=$(tmux -L "$sock" display -p '#{pane_pid}')
# nanoseconds on a CPU (the scheduler's count, finer than the tick-based one)
cpu() { awk '{print $1}' "/proc/$1/schedstat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }
# the start includes the 0.5 s head start that lets pipe-pane attach first
echo "first full frame: $(( (first - start) / 1000000 - 500 )) ms after start (tmux polling, about 2 ms)"
if [ -n "$keys" ]; then
  # shellcheck disable=SC2086 # the keys are words of their own
  tmux -L "$sock" send-keys $keys
  until tmux -L "$sock" capture-pane -p | grep -qF -- "$text"; do sleep 0.01; done
  echo "on the screen of $keys ($text)"
fi
sleep 2
c0=$(cpu "$pid"); w0=$(wakeups "$pid"); b0=$(stat -c %s "$work/tty.out"); t0=$(date +%s%N)
sleep "$seconds"
c1=$(cpu "$pid"); w1=$(wakeups "$pid"); b1=$(stat -c %s "$work/tty.out"); t1=$(date +%s%N)
elapsed_ms=$(( (t1 - t0) / 1000000 ))
awk -v c="$((c1 - c0))" -v ms="$elapsed_ms" -v b="$((b1 - b0))" -v w="$((w1 - w0))" 'BEGIN {
  printf "idle %.1f s: CPU %.4f s = %.3f %% of one core\n", ms / 1000, c / 1e9, 100 * c / 1e9 / (ms / 1000)
  printf "per 10 s: %.1f wake-ups, %.2f ms CPU\n", w * 10000 / ms, c / 1e6 * 10000 / ms
  printf "terminal output: %d bytes = %.1f bytes/s\n", b, b / (ms / 1000)
}'
