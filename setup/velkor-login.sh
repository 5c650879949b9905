#!/bin/sh
# velkor-login in|out|adopt PID: keeps the list of open console login shells
# in the working directory. The first login begins a session (vkstartx) and
# its checkpoint beat, the end of the last one ends it (vkstopx). adopt
# lists a shell whose session velkor-setup has just begun, so that its
# checkpoints run while that shell lives. Where velkor-setup --metrics chose
# a directory, the metrics file follows each begin and end. Exits 1, doing
# nothing, where the systemd user service records the sessions or nothing
# is set up. It prints nothing: a login shows no trace of it, and a failure
# is one line in the system journal.
set -eu
action=${1:-}
pid=${2:-}
self=$(readlink -f -- "$0")
progdir=$(dirname -- "$self")
bindir=$progdir/../../bin

# one line to the system journal; where there is none, nothing
note() { logger -t velkor -- "$*" 2>/dev/null || true; }
# runs a session program without a terminal; its first error line goes to the journal
quietly() {
  out=$("$@" 2>&1 > /dev/null < /dev/null) && return 0
  note "${1##*/}: $(printf '%s\n' "$out" | head -n 1)"
  return 1
}

case $action in
  in|out|adopt) ;;
  *) note "velkor-login: in, out or adopt and a process id expected"; exit 2 ;;
esac
case $pid in
  ''|*[!0-9]*) note "velkor-login: not a process id: $pid"; exit 2 ;;
esac
if command -v systemctl >/dev/null 2>&1 &&
   systemctl --user is-enabled --quiet velkor-session.service 2>/dev/null; then
  exit 1
fi
case ${XDG_DATA_HOME:-} in
  /*) dir=$XDG_DATA_HOME/velkor ;;
  *) dir=${HOME:-/nonexistent}/.local/share/velkor ;;
esac
[ -d "$dir" ] || exit 1
# The metrics file of velkor-setup --metrics, if any, shows at once that a
# session began or ended (after the last logout no beat would refresh it).
refresh_metrics() {
  [ -s "$dir/.metrics" ] && IFS= read -r metrics < "$dir/.metrics" || return 0
  quietly "$bindir/velkor" metrics --output "$metrics/velkor.prom" || true
}

# the login's terminal, for the watcher where neither logind nor X tells
terminal=$(tty 2>/dev/null) || terminal=""
list=$dir/.logins
if ! { exec 9>>"$list"; } 2>/dev/null || ! flock 9; then
  note "velkor-login: cannot use $list"
  exit 1
fi
# The list is one boot's: after a reboot its process ids mean nothing.
boot=$(cat /proc/sys/kernel/random/boot_id 2>/dev/null || echo unknown)
others=""
{
  read -r listboot || listboot=""
  if [ "$listboot" = "$boot" ]; then
    while read -r p; do
      [ "$p" = "$pid" ] && continue
      kill -0 "$p" 2>/dev/null && others="$others $p"
    done
  fi
} < "$list"

case $action in
  in)
    if [ -z "$others" ]; then
      quietly "$bindir/vkstartx" || true
      refresh_metrics
      # the beat ends by itself once no login of the list is left
      # (without the list's lock, which it would hold otherwise)
      setsid "$progdir/velkor-beat" --logins --tty "$terminal" < /dev/null > /dev/null 2>&1 9>&- &
    fi
    others="$others $pid"
    ;;
  adopt)
    [ -n "$others" ] || setsid "$progdir/velkor-beat" --logins --tty "$terminal" < /dev/null > /dev/null 2>&1 9>&- &
    others="$others $pid"
    ;;
  out)
    if [ -z "$others" ]; then
      quietly "$bindir/vkstopx" || true
      refresh_metrics
    fi
    ;;
esac
{
  echo "$boot"
  for p in $others; do echo "$p"; done
} > "$list" 2> /dev/null || note "velkor-login: cannot write $list"
