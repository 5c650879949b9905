# Shared helpers of the black-box tests. Source it; it sets -eu.
set -eu
: "${VK_BIN:?VK_BIN must name the build directory}"
: "${VK_DATA:=$VK_BIN/share/velkor}"
export TZ=UTC
VK_TESTS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# faketime without the wrapper's per-run semaphores (see tests/bin/faketime)
export PATH="$VK_TESTS_DIR/bin:$PATH"

fail() { echo "FAIL: $*" >&2; exit 1; }
# what faked clocks of killed programs left behind, before and after the test
. "$VK_TESTS_DIR/faketime_sweep.sh"

# What a test starts or makes is ended or removed when it exits, pass or
# fail: each step is added with at_exit and they run last first. A test adds
# its own steps the same way; a trap of its own would drop these.
VK_AT_EXIT=()
at_exit() { VK_AT_EXIT+=("$1"); }
vk_exit_steps() {
  local i
  for ((i = ${#VK_AT_EXIT[@]} - 1; i >= 0; i--)); do eval "${VK_AT_EXIT[i]}" || true; done
}
trap vk_exit_steps EXIT
at_exit '. "$VK_TESTS_DIR/faketime_sweep.sh"'

# A test's own `trap CMD EXIT` becomes one more step instead of replacing them.
trap() {
  if [ $# = 2 ] && [ "$2" = EXIT ]; then at_exit "$1"; else builtin trap "$@"; fi
}

# A fresh working directory with the shipped data files; removed at exit.
# fault_script SCRIPT WHAT: tests/SCRIPT over the build, which injects
# faults with strace; fails with WHAT when a run lost something. A sanitizer
# runtime makes calls of its own, a varying number of them, so the n-th call
# is not the same from run to run there: release builds only.
fault_script() {
  command -v strace >/dev/null || { echo "no strace"; exit 77; }
  if grep -q '^VK_SANITIZE:BOOL=ON' "$VK_BIN/CMakeCache.txt" 2>/dev/null; then
    echo "sanitizer build: no strace fault runs"
    return 0
  fi
  /usr/bin/python3 "$VK_SOURCE/tests/$1" "$VK_BIN" || fail "$2"
}
new_workdir() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/vktest.XXXXXX")
  at_exit "rm -rf '$WORK'"
  cp "$VK_DATA"/* "$WORK"/ 2>/dev/null || true
}

# A state file: date (MM-DD-YYYY), start, day total, total text, count.
write_state() {
  printf '%s\r\n %s \r\n %s \r\n%s\r\n %s \r\n' "$1" "$2" "$3" "$4" "$5" > "$WORK/VKDATEN.DAX"
}

# tmux on a private socket, 80 x 25.
tmux_start() {
  TMUX_SOCK="vk$$_$RANDOM"
  # every server of the test, not only the last one started
  at_exit "tmux -L '$TMUX_SOCK' kill-server 2>/dev/null"
  # remain-on-exit before the pane exists, so that a program that ends at once keeps it
  tmux -L "$TMUX_SOCK" -f /dev/null start-server \; set -g remain-on-exit on \; \
    new-session -d -x 80 -y 25 -c "$WORK" "$@"
}
tmux_keys() { tmux -L "$TMUX_SOCK" send-keys "$@"; }
tmux_screen() { tmux -L "$TMUX_SOCK" capture-pane -p "$@"; }
# Waits until the pane shows the text (a grep -F pattern), at most $2
# seconds, and never less than 30: a busy machine with the sanitizers' build
# may take that long to start a program.
tmux_wait_for() {
  local s=${2:-30}
  [ "$s" -ge 30 ] || s=30
  local i=0 limit=$(( s * 10 ))
  while ! tmux_screen | grep -qF -- "$1"; do
    i=$((i + 1)); [ "$i" -gt "$limit" ] && { tmux_screen >&2; fail "screen never showed: $1"; }
    sleep 0.1
  done
}
tmux_dead() { [ "$(tmux -L "$TMUX_SOCK" display -p '#{pane_dead}')" = 1 ]; }
# Waits until the program ends, at most $1 tenths of a second and never
# less than 30 s (tmux_wait_status below alike).
tmux_wait_exit() {
  local i=0 limit=${1:-300}
  [ "$limit" -ge 300 ] || limit=300
  while ! tmux_dead; do i=$((i + 1)); [ "$i" -gt "$limit" ] && fail "program did not end"; sleep 0.1; done
  tmux -L "$TMUX_SOCK" display -p '#{pane_dead_status}'
}
# tmux 3.3a now and then marks a pane dead without its exit status; these two
# record the status in a file instead and keep the pane (and its screen) up.
tmux_run() {
  rm -f "$WORK/.exit"
  tmux_start "$1; echo \$? > '$WORK/.exit'; exec sleep 600"
}
tmux_wait_status() {
  local i=0 limit=${1:-300}
  [ "$limit" -ge 300 ] || limit=300
  while [ ! -s "$WORK/.exit" ]; do i=$((i + 1)); [ "$i" -gt "$limit" ] && fail "program did not end"; sleep 0.1; done
  cat "$WORK/.exit"
}

# The TextAttr of every cell of a screen row (1-based), read back from the
# pane's colours: one number per column, blank-separated.
tmux_row_attrs() {
  tmux_screen -e -N -S $(($1 - 1)) -E $(($1 - 1)) | /usr/bin/python3 -c '
import re, sys
cga = [0, 4, 2, 6, 1, 5, 3, 7]  # ANSI colour order -> the PC colour numbers
fg, bg, blink, out = 7, 0, 0, []
for tok in re.findall(r"\x1b\[([0-9;]*)m|([^\x1b\n])", sys.stdin.read()):
    if tok[1]:
        out.append(fg + 16 * bg + 128 * blink)
        continue
    for p in (tok[0] or "0").split(";"):
        n = int(p or 0)
        if n == 0: fg, bg, blink = 7, 0, 0
        elif n == 5: blink = 1
        elif n == 25: blink = 0
        elif n == 39: fg = 7
        elif n == 49: bg = 0
        elif 30 <= n <= 37: fg = cga[n - 30]
        elif 90 <= n <= 97: fg = cga[n - 90] + 8
        elif 40 <= n <= 47: bg = cga[n - 40]
out += [7] * (80 - len(out))
print(" ".join(map(str, out)))'
}

# "AUSGABE" / "Aktuell": the month overview, once the text $1 shows.
tmux_open_current_month() {
  tmux_keys M-a
  tmux_wait_for "Aktuell"
  sleep 0.3
  tmux_keys Enter
  tmux_wait_for "$1"
}

# check EXPR WANT WHAT: a program's output on stdin, as text, gives the
# Python value EXPR equal to WANT (csv, io and json at hand); else fails with WHAT.
check() {
  /usr/bin/python3 -c "
import csv, io, json, sys
text = sys.stdin.read()
got = $1
want = $2
sys.exit(0 if got == want else 'got  %r\nwant %r' % (got, want))" || fail "$3"
}

# xvfb_start DIR [SCREEN]: a private X server, ended at exit, which picks
# a free display itself and names it on fd 3 (kept in DIR); its display in
# XVFB_DISPLAY, its process in XVFB_PID. Skips (77) when none can start.
xvfb_start() {
  rm -f "$1/display"
  Xvfb -displayfd 3 -screen 0 "${2:-640x480x24}" -nolisten tcp 3> "$1/display" > "$1/xvfb.log" 2>&1 &
  XVFB_PID=$!
  at_exit "kill $XVFB_PID 2>/dev/null; wait $XVFB_PID 2>/dev/null"
  for _ in $(seq 600); do [ -s "$1/display" ] && break; kill -0 $XVFB_PID 2>/dev/null || break; sleep 0.05; done
  [ -s "$1/display" ] || { echo "SKIP: no X server: $(cat "$1/xvfb.log")"; exit 77; }
  XVFB_DISPLAY=:$(cat "$1/display")
}

# keeper_pid DIR: the process of the keeper that holds DIR now (velkor keep
# --status asks its lock), or nothing.
keeper_pid() {
  "$VK_BIN/cli/velkor" --dir "$1" keep --status 2>/dev/null | sed -n 's/^Hüter: läuft (Prozess \([0-9]*\),.*/\1/p'
}
# stop_keeper DIR...: ends the keepers of the directories (each ends its
# session first) and waits for them.
stop_keeper() {
  local d pid i
  for d in "$@"; do
    [ -d "$d" ] || continue
    pid=$(keeper_pid "$d")
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || continue
    i=0; while kill -0 "$pid" 2>/dev/null && [ $i -lt 300 ]; do i=$((i + 1)); sleep 0.1; done
  done
}

# A faked clock for programs that run long (a keeper), standing still at
# the time the test sets and moving only when it sets another: clock_set
# TIME (as date -d reads it) writes it to $VK_CLOCK, and clock_env gives the
# environment of a program that reads it (libfaketime reads the file at
# every call, and moves the clocks since boot with the wall clock, so that
# the time between two settings is time the machine ran). VK_FAKETIME_LIB is
# libfaketime itself, for the tests that preload it on their own.
VK_FAKETIME_LIB=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 2>/dev/null | head -1)
clock_set() {
  : "${VK_CLOCK:?clock_set needs VK_CLOCK}"
  date -d "$1" '+%Y-%m-%d %H:%M:%S' > "$VK_CLOCK.new" && mv "$VK_CLOCK.new" "$VK_CLOCK"
}
clock_env() {
  printf '%s\n' "LD_PRELOAD=$VK_FAKETIME_LIB${LD_PRELOAD:+:$LD_PRELOAD}" "FAKETIME_TIMESTAMP_FILE=$VK_CLOCK" \
    FAKETIME_NO_CACHE=1 "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
}
