#!/bin/sh
# Started by the desktop's autostart entry where no systemd user service
# records the sessions: begins a session and its checkpoint beat, then waits
# for the desktop session to end (the session manager exits or signals its
# clients) and ends it. Where velkor-setup --metrics chose a directory, the
# metrics file follows the begin and the end. Quiet: a failure is one line
# in the system journal.
set -u
self=$(readlink -f -- "$0")
progdir=$(dirname -- "$self")
bindir=$progdir/../../bin

if command -v systemctl >/dev/null 2>&1 &&
   systemctl --user is-enabled --quiet velkor-session.service 2>/dev/null; then
  exit 0
fi

note() { logger -t velkor -- "$*" 2>/dev/null || true; }
quietly() {
  out=$("$@" 2>&1 > /dev/null < /dev/null) && return 0
  note "${1##*/}: $(printf '%s\n' "$out" | head -n 1)"
  return 1
}
case ${XDG_DATA_HOME:-} in
  /*) dir=$XDG_DATA_HOME/velkor ;;
  *) dir=${HOME:-/nonexistent}/.local/share/velkor ;;
esac
# The metrics file of velkor-setup --metrics, if any, shows at once that a
# session began or ended (after the last logout no beat would refresh it).
refresh_metrics() {
  [ -s "$dir/.metrics" ] && IFS= read -r metrics < "$dir/.metrics" || return 0
  quietly "$bindir/velkor" metrics --output "$metrics/velkor.prom" || true
}

# An end signal that comes while the session and its helpers begin is kept
# until they run: then the session it began is ended, and nothing is left.
ending=""
trap 'ending=yes' HUP INT TERM
quietly "$bindir/vkstartx" || exit 1
refresh_metrics
waiter=""
beat=""
finish() {
  trap '' HUP INT TERM
  [ -z "$waiter" ] || kill "$waiter" 2>/dev/null || true
  [ -z "$beat" ] || kill "$beat" 2>/dev/null || true
  quietly "$bindir/vkstopx"
  refresh_metrics
  exit 0
}
"$progdir/velkor-beat" < /dev/null > /dev/null 2>&1 &
beat=$!
parent=$PPID
if [ "$parent" -gt 1 ]; then
  # tail sleeps and looks once a second whether the session manager is alive
  tail --pid="$parent" -f /dev/null &
else
  # started detached: only the end signal tells
  sleep infinity &
fi
waiter=$!
trap finish HUP INT TERM
[ -z "$ending" ] || finish
wait "$waiter" || true
waiter=""
finish
