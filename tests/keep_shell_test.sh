#!/usr/bin/env bash
# The shell hook with real login shells (bash -l through script, each in a
# pane of a private tmux server, so on a terminal of its own), the installed
# programs behind it and no logind: the set-up run in a shell that began
# before the hook (its end seen without a trap), a logout and a login again
# at once, two logins ending in either order, a login shell killed with
# SIGKILL, the keeper killed with SIGKILL while two logins are open. The
# clock of the logins stands still until the test moves it, so that each
# session's bytes are exact; velkor status is checked too.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
install_prefix
command -v tmux > /dev/null || fail "tmux is missing"
fake_logger
# the login shells' profile puts it back in front of the system's PATH
printf 'PATH=%q:$PATH\n' "$ROOT/fakebin" > "$HOME/.profile"
export TZ=UTC PS1='$ ' PROMPT_COMMAND= HISTFILE=/dev/null
VK_CLOCK=$ROOT/clock
clock_set '2026-03-03 10:00:00'
mapfile -t CLOCK < <(clock_env)
WORK=$ROOT
tmux_start sleep 100000
# a login's window goes with its shell
tmux -L "$TMUX_SOCK" set -g remain-on-exit off

# login NAME: a login shell on a terminal of its own; waits until it reads
# its first command (its profile, and so the hook, has run by then)
login() {
  tmux -L "$TMUX_SOCK" new-window -d -n "$1" \
    "exec env ${CLOCK[*]} script -qec 'bash -l' /dev/null"
  type_in "$1" "echo ready-$1"
  for _ in $(seq 300); do tmux_screen -t "$1" | grep -qx "ready-$1" && return; sleep 0.1; done
  tmux_screen -t "$1" >&2
  fail "login $1 does not answer"
}
type_in() { tmux -L "$TMUX_SOCK" send-keys -t "$1" "$2" Enter; }
shell_of() {  # NAME: the process of the login shell (the child of script)
  pgrep -P "$(tmux -L "$TMUX_SOCK" display -p -t "$1" '#{pane_pid}')" -x bash
}
logout() {  # NAME: exit, and the window is gone
  type_in "$1" exit
  for _ in $(seq 300); do tmux -L "$TMUX_SOCK" list-windows -F '#W' | grep -qx "$1" || return 0; sleep 0.1; done
  fail "login $1 did not end"
}
at_status() { env "${CLOCK[@]}" "$PREFIX/bin/velkor" status; }
# the keeper holds the logins given (their shells' processes), or none runs
holds() {
  local want="" p got
  for p in "$@"; do want+="Anmeldung: Prozess $(shell_of "$p") auf "; done
  for _ in $(seq 300); do
    got=$("$VK_BIN/cli/velkor" --dir "$WORKDIR" keep --status | sed -n 's|^\(Anmeldung: Prozess [0-9]* auf \)/dev/pts/[0-9]*$|\1|p' | tr -d '\n')
    [ "$got" = "$want" ] && return
    sleep 0.1
  done
  fail "the keeper holds [$got], expected [$want] ($("$VK_BIN/cli/velkor" --dir "$WORKDIR" keep --status))"
}
status_is() {  # TEXT WHAT: velkor status begins so
  case $(at_status) in "$1"*) ;; *) fail "$2: velkor status says [$(at_status)], expected [$1...]" ;; esac
}

# the set-up in a shell that began before the hook: its end is seen
login setup
type_in setup "'$PREFIX/bin/velkor-setup' --hook shell > '$ROOT/setup.out' 2>&1; echo done"
for _ in $(seq 300); do tmux_screen -t setup | grep -qx done && break; sleep 0.1; done
[ -s "$ROOT/setup.out" ] || fail "the set-up did not run in its login"
grep -qx 'velkor-setup: Sitzung begonnen' "$ROOT/setup.out" || fail "the set-up: $(cat "$ROOT/setup.out")"
holds setup
[ "$(stat -c %a "$WORKDIR")" = 700 ] || fail "mode of the working directory: $(stat -c %a "$WORKDIR")"
status_is "Aktuell: 00:00:00  Heute: 00:00:00" "the set-up's session"
clock_set '2026-03-03 10:30:00'
logout setup
none_held
state_is 03-03-2026 36000 1800 0:30:00 1 "the set-up's shell ended"
status_is "Keine Sitzung  Heute: 00:30:00" "after the set-up's shell"

# a logout and a login again at once: the new login has its keeper
clock_set '2026-03-03 11:00:00'
login one
holds one
clock_set '2026-03-03 11:10:00'
logout one
login two
holds two
state_is 03-03-2026 40200 2400 0:40:00 3 "a login again at once"
status_is "Aktuell: 00:00:00  Heute: 00:40:00" "the login again"
clock_set '2026-03-03 11:20:00'
logout two
none_held
state_is 03-03-2026 40200 3000 0:50:00 3 "the login again ended"

# two logins that end in either order: the first one's first, then the
# second one's; each session lasts until the last of its logins
for at in 12 13; do
  clock_set "2026-03-03 $at:00:00"
  login "a$at"
  clock_set "2026-03-03 $at:05:00"
  login "b$at"
  holds "a$at" "b$at"
  if [ $at = 12 ]; then out=a$at left=b$at; else out=b$at left=a$at; fi
  clock_set "2026-03-03 $at:10:00"
  logout "$out"
  holds "$left"
  status_is "Aktuell: 00:10:00" "one of two logins ended ($out)"
  clock_set "2026-03-03 $at:20:00"
  logout "$left"
  none_held
done
state_is 03-03-2026 46800 5400 1:30:00 5 "two logins twice"

# a login shell killed with SIGKILL: its end is seen all the same
clock_set '2026-03-03 14:00:00'
login killed
holds killed
clock_set '2026-03-03 14:30:00'
kill -KILL "$(shell_of killed)"
none_held
state_is 03-03-2026 50400 7200 2:00:00 6 "a killed login shell"
status_is "Keine Sitzung  Heute: 02:00:00  aktiv: " "after the killed login"

# the keeper killed while two logins are open: the next login's keeper
# takes both over with their session, which goes on as one and ends only
# with the last of the three, whatever the order; nothing is booked as a
# crash in between
clock_set '2026-03-03 15:00:00'
login k1
clock_set '2026-03-03 15:05:00'
login k2
holds k1 k2
clock_set '2026-03-03 15:10:00'
kill -KILL "$(keeper_pid "$WORKDIR")"
none_held
status_is "Aktuell: 00:10:00  Heute: 02:10:00" "the keeper killed"
clock_set '2026-03-03 15:20:00'
login k3
holds k1 k2 k3
state_is 03-03-2026 54000 7200 2:00:00 7 "the next login after the killed keeper"
status_is "Aktuell: 00:20:00  Heute: 02:20:00" "the session taken over"
for out in k1 k2; do
  clock_set "2026-03-03 15:${out#k}5:00"
  logout "$out"
  status_is "Aktuell: 00:${out#k}5:00" "logout of $out after the takeover"
done
holds k3
state_is 03-03-2026 54000 7200 2:00:00 7 "two of three logins ended"
clock_set '2026-03-03 15:50:00'
logout k3
none_held
state_is 03-03-2026 54000 10200 2:50:00 7 "the last login after the takeover"
status_is "Keine Sitzung  Heute: 02:50:00" "after the last login"
[ "$(cat "$ROOT/journal")" = "-t velkor -- velkor keep: von einem abgebrochenen Hüter übernommen: 2 Anmeldungen und ihre laufende Sitzung" ] ||
  fail "the system journal: $(cat "$ROOT/journal")"
echo ok
