#!/usr/bin/env bash
# Twenty session ends at once on one state: every session is counted.
. "$VK_SOURCE/tests/lib.sh"
new_workdir
# each end adds the 1000 s from 09:43:20 to 10:00:00
write_state 03-03-1994 35000 0 0:00:00 1
pids=()
for i in $(seq 20); do
  (cd "$WORK" && faketime -f '1994-03-03 10:00:00' "$VK_BIN/session/vkstopx" </dev/null >/dev/null) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || fail "a vkstopx failed"; done
want=$(printf '03-03-1994\r\n 35000 \r\n 20000 \r\n5:33:20\r\n 1 \r\n' | od -c)
[ "$(od -c < "$WORK/VKDATEN.DAX")" = "$want" ] || { od -c "$WORK/VKDATEN.DAX" >&2; fail "sessions were lost"; }
[ -z "$(ls -A "$WORK" | grep -vx '.vksperre' | grep '^\.')" ] || fail "a temporary file was left behind"
echo ok
