#!/usr/bin/env bash
# The countdown's tones as the default audio output gets them: a count of
# 00:00:59 sounds the alarm alone (seven times sequence 6), with no minute
# signal played into it. Every tone the program opens the device for is
# appended to one raw capture through a private ALSA configuration; the
# clock runs ten times as fast, so the minute falls within the alarm.
source "$VK_SOURCE/tests/lib.sh"
export LC_ALL=C.UTF-8
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
new_workdir
write_state 03-03-1994 29730 3720 123:04:05 2
mkdir "$WORK/home"
cat > "$WORK/home/.asoundrc" <<CONF
pcm.!default { type file slave.pcm "null" file "|cat >> $WORK/tones.raw" format "raw" }
CONF
: > "$WORK/tones.raw"

tmux_start env HOME="$WORK/home" faketime -f "@1994-03-03 09:00:00 x10" "$VK_BIN/main/velkors"
tmux_wait_for "Aktuell:" 15
tmux_keys M-s
tmux_wait_for "Zeitzähler"
tmux_keys z
tmux_wait_for "ZEITANGABE"
tmux_keys 0 0 0 0 5 9
tmux_wait_for "ABBRUCH MIT DER [ESC] ODER MAUSTASTE" 10
# the count ends and the status line comes back
tmux_wait_for "Sitzung: 2" 30
sleep 0.5

raw() { sox -t raw -r 48000 -e signed -b 16 -c 1 "$WORK/tones.raw" "$@"; }
ms=$(( $(stat -c %s "$WORK/tones.raw") * 1000 / 96000 ))
# seven times four tones of one tick (1/18.2 s)
[ "$ms" -ge 1528 ] && [ "$ms" -le 1548 ] || fail "heard $ms ms, the alarm alone is 1538 ms"
for at in 0 0.055 1.484; do
  f=$(raw -n trim "$at" 0.05 stat -freq 2>&1 |
    awk 'NF == 2 && $1 + 0 > 0 { if ($2 + 0 > best) { best = $2 + 0; f = $1 } } END { printf "%d", f }')
  [ "$f" -ge 500 ] && [ "$f" -le 680 ] || fail "at $at s a tone of $f Hz, not of the alarm"
done
tmux_keys M-e j
echo "ok"
