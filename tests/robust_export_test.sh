#!/usr/bin/env bash
# Disk full while the month is exported: the write of each line after the
# header fails in turn with ENOSPC (injected by strace). VELKORS shows the
# error screen with code 61 and file index 5, and the lines written before
# stay in the file.
. "$VK_SOURCE/tests/lib.sh"
command -v strace >/dev/null || { echo "no strace"; exit 77; }
export LC_ALL=C.UTF-8
# the leak checker cannot run under strace; faketime's preload comes first
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
new_workdir
write_state 03-15-1994 36000 0 10:00:00 1
printf '%s\r\n' 01.03.1994 02:00:00 ' 1 ' 02.03.1994 01:15:30 ' 2 ' 03.03.1994 00:50:40 ' 3 ' > "$WORK/VKLISTE.DAX"
{
  printf '  Datum         Zeit        Sitz          Mar  1994               VELKOR V2.0\r\n'
  printf '%s\r\r\n' "$(printf '\xc4%.0s' $(seq 80))"
  printf '01.03.1994    02:00:00       1 \r\n'
  printf '02.03.1994    01:15:30       2 \r\n'
  printf '03.03.1994    00:50:40       3 \r\n'
} > "$WORK/expected.lis"

# the n-th write to the export file fails: the header and n - 1 entry lines stay
for n in 1 2 3 4; do
  rm -f "$WORK/03_1994.lis"
  tmux_run "strace -f -qq -o /dev/null -P $WORK/03_1994.lis -e trace=write -e inject=write:error=ENOSPC:when=$n \
    faketime -f '@1994-03-15 10:00:00' '$VK_BIN/main/velkors'"
  tmux_wait_for "Aktuell:" 15
  tmux_keys M-a
  sleep 0.3
  tmux_keys Enter
  tmux_wait_for "Mar 1994"
  tmux_keys F
  tmux_wait_for "DOS-FEHLER:  61  │ INTERNER FEHLER:  5  │" 10
  [ "$(tmux_wait_status)" != 0 ] || fail "write $n: the error ended with status 0"
  head -n $((n + 1)) "$WORK/expected.lis" | cmp -s - "$WORK/03_1994.lis" ||
    { od -c "$WORK/03_1994.lis" >&2; fail "write $n: the lines written before did not stay"; }
  tmux -L "$TMUX_SOCK" kill-server
done
echo ok
