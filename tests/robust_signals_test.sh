#!/usr/bin/env bash
# VELKORS ended by SIGTERM, SIGHUP or SIGSEGV in each of its screens gives
# the terminal back: on a pty of the test's own (stty -a and the mode resets
# written after the signal, kitty flags popped) and in tmux (stty -a, mouse
# reporting off, cursor shown).
. "$VK_SOURCE/tests/lib.sh"
new_workdir
write_state "$(date +%m-%d-%Y)" 0 0 1:00:00 1
printf '01.%s\r\n01:00:00\r\n 2 \r\n' "$(date +%m.%Y)" > "$WORK/VKLISTE.DAX"
/usr/bin/python3 "$VK_SOURCE/tests/robust_signals.py" "$VK_BIN/main/velkors" "$WORK" ||
  fail "the terminal was not given back"

# screen name, keys that lead there, a text it shows
for sig in TERM HUP SEGV; do
  for screen in "main screen||Gesamtzeit:" "clock|M-s u|Uhrzeit" "month overview|M-a Enter|Gesamtüberblick"; do
    IFS='|' read -r name keys shown <<<"$screen"
    rm -f "$WORK/before" "$WORK/after" "$WORK/pid"
    tmux_start sh -c "stty -a > before; sh -c 'echo \$\$ > pid; exec \"$VK_BIN/main/velkors\"'; stty -a > after; exec sleep 600"
    tmux_wait_for "Gesamtzeit:" 15
    for k in $keys; do tmux_keys "$k"; sleep 0.3; done
    tmux_wait_for "$shown" 10
    sleep 0.3
    kill -"$sig" "$(cat "$WORK/pid")"
    i=0
    while [ ! -s "$WORK/after" ]; do i=$((i + 1)); [ "$i" -gt 300 ] && fail "$name, SIG$sig: the program did not end"; sleep 0.1; done
    cmp -s "$WORK/before" "$WORK/after" || { diff "$WORK/before" "$WORK/after" >&2; fail "$name, SIG$sig: stty -a differs"; }
    flags=$(tmux -L "$TMUX_SOCK" display -p '#{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag} #{alternate_on}')
    [ "$flags" = "0 0 1 0" ] || fail "$name, SIG$sig: mouse, cursor, alternate screen: $flags"
    tmux -L "$TMUX_SOCK" kill-server
  done
done
echo ok
