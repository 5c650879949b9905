#!/bin/sh
# velkor-login in|out PID: keeps the list of open console login shells in
# the working directory. The first login begins a session (vkstartx), the
# end of the last one ends it (vkstopx). Exits 1, doing nothing, where the
# systemd user service records the sessions or nothing is set up.
set -eu
action=${1:?in or out}
pid=${2:?PID}
self=$(readlink -f -- "$0")
bindir=$(dirname -- "$self")/../../bin

if command -v systemctl >/dev/null 2>&1 &&
   systemctl --user is-enabled --quiet velkor-session.service 2>/dev/null; then
  exit 1
fi
case ${XDG_DATA_HOME:-} in
  /*) dir=$XDG_DATA_HOME/velkor ;;
  *) dir=${HOME:?}/.local/share/velkor ;;
esac
[ -d "$dir" ] || exit 1

list=$dir/.logins
exec 9>>"$list"
flock 9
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
    [ -n "$others" ] || "$bindir/vkstartx" || true
    others="$others $pid"
    ;;
  out)
    [ -n "$others" ] || "$bindir/vkstopx" || true
    ;;
  *) echo "velkor-login: in or out" >&2; exit 2 ;;
esac
{
  echo "$boot"
  for p in $others; do echo "$p"; done
} > "$list"
