#!/usr/bin/env bash
# The autostart hook with desktops on private Xvfb servers and no logind:
# the set-up run inside a desktop that began before the hook (its X
# display is the login, which ends with its server), then the next desktop,
# whose session manager starts the autostart entry (the login ends with the
# session manager). The desktops' clock stands still until the test moves
# it: each session's bytes are exact, and the X server's idle time makes
# its active time known. Skips only when no X server can be started.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
install_prefix
fake_logger
command -v Xvfb > /dev/null || fail "Xvfb is not installed"
VK_CLOCK=$ROOT/clock
mapfile -t CLOCK < <(clock_env)

xserver() {  # a private X server; its display in DISPLAY_NOW, its process in XPID
  rm -f "$ROOT/display"
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3> "$ROOT/display" > "$ROOT/xvfb.log" 2>&1 &
  XPID=$!
  at_exit "kill $XPID 2>/dev/null; wait $XPID 2>/dev/null"
  for _ in $(seq 600); do [ -s "$ROOT/display" ] && break; kill -0 $XPID 2>/dev/null || break; sleep 0.05; done
  [ -s "$ROOT/display" ] || { echo "SKIP: no X server: $(cat "$ROOT/xvfb.log")"; exit 77; }
  DISPLAY_NOW=:$(cat "$ROOT/display")
}
holds() {  # LINE: the keeper's one login
  for _ in $(seq 300); do
    [ "$("$VK_BIN/cli/velkor" --dir "$WORKDIR" keep --status | sed -n 's/^Anmeldung: //p')" = "$1" ] && return
    sleep 0.1
  done
  fail "the keeper does not hold [$1]: $("$VK_BIN/cli/velkor" --dir "$WORKDIR" keep --status)"
}
none_held() {
  for _ in $(seq 300); do [ -z "$(keeper_pid "$WORKDIR")" ] && return; sleep 0.1; done
  fail "a keeper still runs: $("$VK_BIN/cli/velkor" --dir "$WORKDIR" keep --status)"
}
state_is() {  # START DAY TOTAL COUNT WHAT
  printf '03-03-2026\r\n %s \r\n %s \r\n%s\r\n %s \r\n' "$1" "$2" "$3" "$4" | cmp -s - "$WORKDIR/VKDATEN.DAX" ||
    fail "$5: state $(tr -d '\r' < "$WORKDIR/VKDATEN.DAX" | tr '\n' ' '), expected $1 $2 $3 $4"
}
at_status() { env "${CLOCK[@]}" "$PREFIX/bin/velkor" status; }

# the set-up inside a desktop without the hook: the desktop's display is the login
xserver
clock_set '2026-03-03 09:00:00'
env "${CLOCK[@]}" DISPLAY="$DISPLAY_NOW" velkor-setup > "$ROOT/out" 2>&1 || fail "the set-up: $(cat "$ROOT/out")"
grep -q '/autostart/velkor.desktop angelegt' "$ROOT/out" && grep -qx 'velkor-setup: Sitzung begonnen' "$ROOT/out" ||
  fail "the set-up in a desktop: $(cat "$ROOT/out")"
holds "Anzeige $DISPLAY_NOW"
clock_set '2026-03-03 09:30:00'
# the desktop ends, its server with it
kill $XPID
wait $XPID 2>/dev/null || true
none_held
state_is 32400 1800 0:30:00 1 "the set-up's desktop ended"
case $(at_status) in "Keine Sitzung  Heute: 00:30:00  aktiv: 00:"*) ;; *) fail "status: $(at_status)" ;; esac

# the next desktop: its session manager starts the autostart entry, as
# its own child, and ends at the logout while the X server stays
xserver
clock_set '2026-03-03 10:00:00'
exec_line=$(sed -n 's/^Exec=//p' "$HOME/.config/autostart/velkor.desktop")
env "${CLOCK[@]}" DISPLAY="$DISPLAY_NOW" bash -c "$exec_line; exec sleep 100000" < /dev/null > "$ROOT/sm.out" 2>&1 &
manager=$!
at_exit "kill $manager 2>/dev/null"
holds "Prozess $manager an Anzeige $DISPLAY_NOW"
case $(at_status) in "Aktuell: 00:00:00  Heute: 00:30:00  aktiv: "*) ;; *) fail "status in the desktop: $(at_status)" ;; esac
clock_set '2026-03-03 10:20:00'
kill $manager
none_held
state_is 36000 3000 0:50:00 2 "the session manager ended"
[ ! -s "$ROOT/sm.out" ] || fail "the autostart entry said: $(cat "$ROOT/sm.out")"
[ ! -s "$ROOT/journal" ] || fail "the hook told the journal: $(cat "$ROOT/journal")"
echo ok
