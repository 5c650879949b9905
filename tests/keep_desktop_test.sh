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

holds() {  # LINE: the keeper's one login
  for _ in $(seq 300); do
    [ "$("$VK_BIN/cli/velkor" --dir "$WORKDIR" keep --status | sed -n 's/^Anmeldung: //p')" = "$1" ] && return
    sleep 0.1
  done
  fail "the keeper does not hold [$1]: $("$VK_BIN/cli/velkor" --dir "$WORKDIR" keep --status)"
}
at_status() { env "${CLOCK[@]}" "$PREFIX/bin/velkor" status; }

# the set-up inside a desktop without the hook: the desktop's display is the login
xvfb_start "$ROOT"
clock_set '2026-03-03 09:00:00'
env "${CLOCK[@]}" DISPLAY="$XVFB_DISPLAY" velkor-setup > "$ROOT/out" 2>&1 || fail "the set-up: $(cat "$ROOT/out")"
grep -q '/autostart/velkor.desktop angelegt' "$ROOT/out" && grep -qx 'velkor-setup: Sitzung begonnen' "$ROOT/out" ||
  fail "the set-up in a desktop: $(cat "$ROOT/out")"
holds "Anzeige $XVFB_DISPLAY"
clock_set '2026-03-03 09:30:00'
# the desktop ends, its server with it
kill $XVFB_PID
wait $XVFB_PID 2>/dev/null || true
none_held
state_is 03-03-2026 32400 1800 0:30:00 1 "the set-up's desktop ended"
case $(at_status) in "Keine Sitzung  Heute: 00:30:00  aktiv: 00:"*) ;; *) fail "status: $(at_status)" ;; esac

# the next desktop: its session manager starts the autostart entry, as
# its own child, and ends at the logout while the X server stays
xvfb_start "$ROOT"
clock_set '2026-03-03 10:00:00'
exec_line=$(sed -n 's/^Exec=//p' "$HOME/.config/autostart/velkor.desktop")
env "${CLOCK[@]}" DISPLAY="$XVFB_DISPLAY" bash -c "$exec_line; exec sleep 100000" < /dev/null > "$ROOT/sm.out" 2>&1 &
manager=$!
at_exit "kill $manager 2>/dev/null"
holds "Prozess $manager an Anzeige $XVFB_DISPLAY"
case $(at_status) in "Aktuell: 00:00:00  Heute: 00:30:00  aktiv: "*) ;; *) fail "status in the desktop: $(at_status)" ;; esac
clock_set '2026-03-03 10:20:00'
kill $manager
none_held
state_is 03-03-2026 36000 3000 0:50:00 2 "the session manager ended"
[ ! -s "$ROOT/sm.out" ] || fail "the autostart entry said: $(cat "$ROOT/sm.out")"
[ ! -s "$ROOT/journal" ] || fail "the hook told the journal: $(cat "$ROOT/journal")"
echo ok
