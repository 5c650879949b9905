#!/usr/bin/env bash
# The enciphered glyph file stays as it is stored when VELKORS is killed
# while it reads the file for the large clock, at every one of its reads and
# writes of that file; the clock still works in the next run.
. "$VK_SOURCE/tests/lib.sh"
command -v strace >/dev/null || { echo "no strace"; exit 77; }
# the leak checker of a sanitizer build cannot run under strace
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
new_workdir
write_state "$(date +%m-%d-%Y)" 0 0 1:00:00 1
cp "$WORK/VKZEICH.SCR" "$WORK/glyphs.stored"
clock() {  # strace options for the run
  tmux_run "strace -f -qq -o /dev/null -P VKZEICH.SCR $* '$VK_BIN/main/velkors'"
  tmux_wait_for "Gesamtzeit:" 15
  tmux_keys M-s
  sleep 0.3
  tmux_keys u
}
for call in read write; do
  for n in 1 2 3; do
    clock -e trace=$call -e inject=$call:signal=SIGKILL:when=$n
    i=0
    while ! tmux_screen | grep -qF "Uhrzeit" && [ ! -s "$WORK/.exit" ]; do
      i=$((i + 1)); [ "$i" -gt 100 ] && fail "neither the clock nor an end"; sleep 0.1
    done
    tmux -L "$TMUX_SOCK" kill-server
    cmp -s "$WORK/VKZEICH.SCR" "$WORK/glyphs.stored" || fail "killed at $call #$n: the glyph file was changed"
  done
done
clock -e trace=none
tmux_wait_for "Uhrzeit" 10
tmux_keys Escape
tmux_wait_for "Gesamtzeit:" 10
echo ok
