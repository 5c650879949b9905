#!/usr/bin/env bash
# A laser printer ("L" in vkprint.dax) gets its page eject on either kind of
# queue of a private print server: a form feed at the end of the job through
# a filtering queue (a text filter would print the reset as garbage), the
# printer reset ESC E through a raw one.
source "$VK_SOURCE/tests/lib.sh"
source "$VK_SOURCE/tests/devices_cups.sh"
export LC_ALL=C.UTF-8
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
new_workdir
cups_setup
cups_start
cups_queue text text
cups_queue zraw raw  # next by name: LPT2
lpadmin -d text
export XDG_RUNTIME_DIR=$WORK HOME=$WORK
write_state 03-15-1994 36000 0 "10:00:00" 1
printf '%s\r\n' 01.03.1994 01:30:35 ' 2 ' > "$WORK/VKLISTE.DAX"
printf 'L\r\n' > "$WORK/vkprint.dax"

tmux_start env CUPS_SERVER="$CUPS_SERVER" XDG_RUNTIME_DIR="$WORK" HOME="$WORK" \
  faketime -f '@1994-03-15 10:00:00' "$VK_BIN/main/velkors"
tmux_wait_for "VERSION 2.0"

print_month() {  # number of jobs the server then holds
  tmux_open_current_month "Mar 1994"
  tmux_keys D
  for _ in $(seq 100); do [ "$(cups_job_count)" = "$1" ] && break; sleep 0.05; done
  [ "$(cups_job_count)" = "$1" ] || fail "no job $1"
  cups_wait_idle
  tmux_keys Escape
  tmux_wait_for "VERSION 2.0"
}

print_month 1
end=$(tail -c 3 "$CUPS_OUT/text.out" | od -An -c | tr -s ' ')
[ "$end" = " \r \n \f" ] || fail "filtering queue: the job ends in '$end', not in a form feed"
grep -qa $'\e' "$CUPS_OUT/text.out" && fail "filtering queue: the reset was sent"

tmux_keys M-s
tmux_wait_for "Druckerwechsel"
sleep 0.3
tmux_keys Enter
tmux_wait_for "DRUCKERKANÄLE LPT1 UND LPT2 VERTAUSCHT."
tmux_keys Space
tmux_wait_for "VERSION 2.0"
print_month 2
end=$(cups_job_bytes | tail -c 4 | od -An -c | tr -s ' ')
[ "$end" = " \r \n 033 E" ] || fail "raw queue: the job ends in '$end', not in ESC E"
cups_job_bytes | grep -qa $'\f' && fail "raw queue: a form feed was sent"
tmux_keys M-e j
echo "ok"
