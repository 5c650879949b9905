#!/bin/sh
# Started by the desktop's autostart entry where no systemd user service
# records the sessions: begins a session, then waits for the desktop session
# to end (the session manager exits or signals its clients) and ends it.
set -u
self=$(readlink -f -- "$0")
bindir=$(dirname -- "$self")/../../bin

if command -v systemctl >/dev/null 2>&1 &&
   systemctl --user is-enabled --quiet velkor-session.service 2>/dev/null; then
  exit 0
fi

"$bindir/vkstartx" || exit 1
waiter=""
finish() {
  trap '' HUP INT TERM
  [ -z "$waiter" ] || kill "$waiter" 2>/dev/null || true
  "$bindir/vkstopx"
  exit 0
}
trap finish HUP INT TERM
parent=$PPID
if [ "$parent" -gt 1 ]; then
  # tail sleeps and looks once a second whether the session manager is alive
  tail --pid="$parent" -f /dev/null &
else
  # started detached: only the end signal tells
  sleep infinity &
fi
waiter=$!
wait "$waiter" || true
finish
