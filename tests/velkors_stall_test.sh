#!/usr/bin/env bash
# A terminal that stops reading while velkors' terminal description is
# non-blocking (another program left it so), the help text paged up and
# down meanwhile: far more than the pty holds. Once the terminal reads
# again, the screen ends as velkors drew it: a redraw of the whole window
# changes nothing.
. "$VK_SOURCE/tests/lib.sh"
new_workdir
write_state 03-03-1994 29730 3720 123:04:05 2
STALL=$WORK/stall
tmux_run "/usr/bin/python3 '$VK_SOURCE/tests/stallpty.py' '$STALL' '$VK_BIN/main/velkors'"
# rows 2-24 with their colours: row 1 carries the running time, row 25 the status line
body() { tmux_screen -e | sed -n '2,24p'; }
settled() {  # the body, once it has stood still for a second
  local before after
  before=$(body)
  while sleep 1; after=$(body); [ "$after" != "$before" ]; do before=$after; done
  printf '%s' "$after"
}
tmux_wait_for "Aktuell:" 15
tmux_keys M-h
tmux_wait_for "HILFE"
tmux_keys Enter
tmux_wait_for "BETRIEBSZEITMESSUNG"

touch "$STALL"
for _ in $(seq 15); do
  tmux_keys PgDn PgDn PgUp PgDn PgUp PgUp PgDn PgUp
  sleep 0.1
done
sleep 1
rm "$STALL"
shown=$(settled)
touch "$STALL.redraw"
i=0
while [ -e "$STALL.redraw" ]; do i=$((i + 1)); [ "$i" -gt 300 ] && fail "no redraw"; sleep 0.1; done
redrawn=$(settled)
if [ "$shown" != "$redrawn" ]; then
  diff <(printf '%s\n' "$redrawn") <(printf '%s\n' "$shown") >&2 || true
  fail "after the stall the screen was not what velkors drew"
fi
tmux_keys Escape
tmux_wait_for "Aktuell:"
tmux_keys M-e j
[ "$(tmux_wait_status)" = 0 ] || fail "velkors did not end well"
echo "ok"
