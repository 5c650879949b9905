#!/bin/sh
# velkor-beat [--logins] [--tty DEVICE] [SECONDS]: every 5 minutes (or
# SECONDS) a checkpoint of the running session (velkor checkpoint) and, where
# velkor-setup --metrics chose a directory, a fresh metrics file there; the
# watcher of the session's active time (velkor watch, on the terminal
# DEVICE where neither logind nor X tells) runs as long as the beat. Run
# by the autostart watcher, which ends it (and without which it ends), and by
# the shell hook with --logins: then it ends once no login shell of the list
# in the working directory is left. One beat at a time. Quiet: a failure is
# one line in the system journal.
set -u
logins=no
[ "${1:-}" = --logins ] && { logins=yes; shift; }
tty=""
[ "${1:-}" = --tty ] && { tty=${2:-}; shift 2 2>/dev/null || shift; }
interval=${1:-300}
self=$(readlink -f -- "$0")
bindir=$(dirname -- "$self")/../../bin
case ${XDG_DATA_HOME:-} in
  /*) dir=$XDG_DATA_HOME/velkor ;;
  *) dir=${HOME:-/nonexistent}/.local/share/velkor ;;
esac
[ -d "$dir" ] || exit 1

note() { logger -t velkor -- "$*" 2>/dev/null || true; }
quietly() {
  out=$("$@" 2>&1 > /dev/null < /dev/null 8>&-) && return 0
  note "${1##*/} $2: $(printf '%s\n' "$out" | head -n 1)"
}
# whether a login shell of this boot in the list is alive
logins_alive() {
  boot=$(cat /proc/sys/kernel/random/boot_id 2>/dev/null || echo unknown)
  {
    read -r listboot || return 1
    [ "$listboot" = "$boot" ] || return 1
    while read -r p; do kill -0 "$p" 2>/dev/null && return 0; done
    return 1
  } < "$dir/.logins"
}

# the lock file names the beat that holds it
{ exec 8<>"$dir/.beat"; } 2>/dev/null && flock -n 8 || exit 0
echo $$ > "$dir/.beat"
owner=$PPID
sleeper=""
watcher=""
# the watcher ends with the beat; it says why it stopped only by its status
start_watcher() {
  if [ -n "$tty" ]; then
    "$bindir/velkor" watch --tty "$tty" < /dev/null > /dev/null 2>&1 8>&- &
  else
    "$bindir/velkor" watch < /dev/null > /dev/null 2>&1 8>&- &
  fi
  watcher=$!
}
check_watcher() {
  [ -n "$watcher" ] && ! kill -0 "$watcher" 2>/dev/null || return 0
  wait "$watcher"; rc=$?
  watcher=""
  [ "$rc" = 0 ] || note "velkor watch: exit status $rc"
}
stop() {
  [ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null
  [ -z "$watcher" ] || kill "$watcher" 2>/dev/null
  exit 0
}
trap stop HUP INT TERM
start_watcher
while :; do
  # children get no copy of the lock, or they would hold it after the beat
  sleep "$interval" 8>&- &
  sleeper=$!
  wait "$sleeper"
  sleeper=""
  # the working directory gone, the watcher gone or no login left: no session to note
  [ -d "$dir" ] || stop
  if [ $logins = yes ]; then logins_alive 2> /dev/null || stop; else kill -0 "$owner" 2> /dev/null || stop; fi
  check_watcher
  quietly "$bindir/velkor" checkpoint
  if [ -s "$dir/.metrics" ] && IFS= read -r metrics < "$dir/.metrics"; then
    quietly "$bindir/velkor" metrics --output "$metrics/velkor.prom"
  fi
done
