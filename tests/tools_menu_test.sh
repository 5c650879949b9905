#!/usr/bin/env bash
# Each tool of "SONSTIGES" and "HILFE" opened from the menu and left again:
# the main screen comes back as it was and the status line goes on running.
. "$VK_SOURCE/tests/lib.sh"

new_workdir
write_state 03-03-1994 29730 3720 123:04:05 2
tmux_start faketime -f "@1994-03-03 09:00:00" "$VK_BIN/main/velkors"
tmux_wait_for "Aktuell: 00:4" 15

# Rows 2-24 with their colours: row 1 carries the running time, row 25 the
# status line.
body() { tmux_screen -e | sed -n '2,24p'; }
status() { tmux_screen | sed -n '25p'; }

status_runs() {
  local before after i=0
  before=$(status)
  while after=$(status); [ "$after" = "$before" ]; do
    i=$((i + 1)); [ "$i" -gt 40 ] && fail "status line stopped after $1"
    sleep 0.1
  done
}

sleep 0.5
main_screen=$(body)
status_runs "start-up"

# name, keys that open it, a text of its screen
open_tool() {
  local name=$1 shown=$2; shift 2
  tmux_keys "$@"
  tmux_wait_for "$shown" 10
  sleep 0.3
  tmux_keys Escape
  local i=0
  while [ "$(body)" != "$main_screen" ]; do
    i=$((i + 1)); [ "$i" -gt 50 ] && { body >&2; fail "main screen not back after $name"; }
    sleep 0.1
  done
  status_runs "$name"
}

open_tool Kalender "  März       1994" M-s k
open_tool Systeminfo "Prozessor  : 80" M-s s
open_tool Weltzeit "Berlin (Ortszeit)" M-s w
open_tool Hilfe "BETRIEBSZEITMESSUNG" M-h Enter

# The world time keeps running while it is shown.
tmux_keys M-s w
tmux_wait_for "Berlin (Ortszeit)" 10
first=$(tmux_screen | grep -F "Berlin (Ortszeit)")
sleep 1.5
second=$(tmux_screen | grep -F "Berlin (Ortszeit)")
[ "$first" != "$second" ] || fail "world time stands still"
tmux_keys Escape
tmux_wait_for "Aktuell:" 10

tmux_keys M-e j
tmux_wait_exit > /dev/null
echo "ok"
