#!/bin/sh
# velkor-setup: prepares the user's working directory ($XDG_DATA_HOME/velkor)
# with links to the shared data files, a first state file of today and an
# empty day list, and installs one login hook. It never overwrites a file the
# user has; running it again only adds what is missing.
set -eu
me=velkor-setup
self=$(readlink -f -- "$0")
prefix=$(cd -- "$(dirname -- "$self")/.." && pwd)
share=$prefix/share/velkor
unit=velkor-session.service
unitfile=$prefix/lib/systemd/user/$unit

usage() {
  cat <<USAGE
Usage: $me [--hook auto|systemd|autostart|shell|none]

Prepares the working directory of the usage-time meter and the hook that
records every session.
  --hook auto       keep the hook already installed, else choose one (default)
  --hook systemd    systemd user service: session from login to logout
  --hook autostart  desktop autostart entry, for desktops without systemd
  --hook shell      login shell snippet, for text consoles without systemd
  --hook none       remove the hooks this command installed
USAGE
}

hook=auto
while [ $# -gt 0 ]; do
  case $1 in
    --hook) [ $# -ge 2 ] || { usage >&2; exit 2; }; hook=$2; shift 2 ;;
    --hook=*) hook=${1#--hook=}; shift ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
case $hook in
  auto|systemd|autostart|shell|none) ;;
  *) echo "$me: unknown hook '$hook'" >&2; usage >&2; exit 2 ;;
esac

case ${XDG_DATA_HOME:-} in
  /*) dir=$XDG_DATA_HOME/velkor ;;
  *) dir=${HOME:?HOME is not set}/.local/share/velkor ;;
esac
case ${XDG_CONFIG_HOME:-} in
  /*) config=$XDG_CONFIG_HOME ;;
  *) config=$HOME/.config ;;
esac
autostart=$config/autostart/velkor.desktop

[ -d "$share" ] || { echo "$me: no data files in $share" >&2; exit 1; }

lower() { printf '%s' "$1" | tr '[:upper:]' '[:lower:]'; }
# The programs match file names without regard to case.
has_file() { [ -n "$(find "$dir" -mindepth 1 -maxdepth 1 -iname "$1" -print -quit)" ]; }

mkdir -p -- "$dir"

# Links to the shared files; the printer kind is a setting of the user's own.
for f in "$share"/*; do
  [ -f "$f" ] || continue
  base=${f##*/}
  case $(lower "$base") in
    vkdaten.dax|vkliste.dax) continue ;;
  esac
  has_file "$base" && continue
  if [ "$(lower "$base")" = vkprint.dax ]; then
    cp -- "$f" "$dir/$base"
  else
    ln -s -- "$f" "$dir/$base"
  fi
  echo "$me: added $dir/$base"
done

# The first state file: today, no session yet. link(2) fails if one appeared
# meanwhile, so an existing state is never replaced.
if has_file VKDATEN.DAX; then
  echo "$me: kept the existing state file in $dir"
else
  tmp=$(mktemp "$dir/.VKDATEN.XXXXXX")
  printf '%s\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' "$(date +%m-%d-%Y)" > "$tmp"
  if ln -- "$tmp" "$dir/VKDATEN.DAX" 2>/dev/null; then
    echo "$me: created $dir/VKDATEN.DAX"
  elif has_file VKDATEN.DAX; then
    echo "$me: kept the existing state file in $dir"
  else
    # a file system without hard links: create it exclusively instead
    (set -C; cat -- "$tmp" > "$dir/VKDATEN.DAX") && echo "$me: created $dir/VKDATEN.DAX"
  fi
  rm -f -- "$tmp"
fi
# An empty day list, so that the month views work before the first day ends.
if ! has_file VKLISTE.DAX; then
  (set -C; : > "$dir/VKLISTE.DAX") 2>/dev/null && echo "$me: created $dir/VKLISTE.DAX"
fi

# --- hooks ---
have_systemd() { command -v systemctl >/dev/null 2>&1 && systemctl --user show-environment >/dev/null 2>&1; }
systemd_on() { command -v systemctl >/dev/null 2>&1 && systemctl --user is-enabled --quiet "$unit" 2>/dev/null; }

# bash reads the first of these that exists; other shells read .profile
profile_file() {
  for p in "$HOME/.bash_profile" "$HOME/.bash_login"; do
    [ -f "$p" ] && { echo "$p"; return; }
  done
  echo "$HOME/.profile"
}
snippet=$prefix/share/velkor/hooks/velkor-profile.sh
profile_line="[ -r '$snippet' ] && . '$snippet'  # velkor-setup"
shell_on() { grep -qsF -- "$profile_line" "$(profile_file)"; }

add_systemd() {
  have_systemd || { echo "$me: no systemd user manager is running; try --hook autostart or --hook shell" >&2; exit 1; }
  if systemd_on; then return; fi
  # a unit outside systemd's search path is given by path and linked there
  case $prefix in
    /usr|/usr/local) systemctl --user enable --now "$unit" ;;
    *) systemctl --user enable --now "$unitfile" ;;
  esac
  echo "$me: enabled $unit (sessions from login to logout)"
}
remove_systemd() {
  if systemd_on; then
    # disabling leaves the running session alone; it ends at logout as usual
    systemctl --user disable "$unit"
    echo "$me: disabled $unit"
  fi
}
add_autostart() {
  if cmp -s -- "$share/hooks/velkor-autostart.desktop" "$autostart"; then return; fi
  mkdir -p -- "${autostart%/*}"
  cp -- "$share/hooks/velkor-autostart.desktop" "$autostart"
  echo "$me: added $autostart (sessions from desktop start to its end)"
}
remove_autostart() {
  if [ -f "$autostart" ]; then rm -f -- "$autostart"; echo "$me: removed $autostart"; fi
}
add_shell() {
  shell_on && return
  printf '%s\n' "$profile_line" >> "$(profile_file)"
  echo "$me: added the login hook to $(profile_file) (sessions from the first console login to the last logout)"
}
remove_shell() {
  f=$(profile_file)
  shell_on || return 0
  tmp=$(mktemp "$f.XXXXXX")
  grep -vF -- "$profile_line" "$f" > "$tmp" || true
  cat -- "$tmp" > "$f"
  rm -f -- "$tmp"
  echo "$me: removed the login hook from $f"
}

if [ "$hook" = auto ]; then
  if systemd_on || [ -f "$autostart" ] || shell_on; then
    hook=keep
  elif have_systemd; then
    hook=systemd
  elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    hook=autostart
  else
    hook=shell
  fi
fi
# one hook at a time: two would count every session twice
case $hook in
  keep) ;;
  systemd) add_systemd; remove_autostart; remove_shell ;;
  autostart) add_autostart; remove_systemd; remove_shell ;;
  shell) add_shell; remove_systemd; remove_autostart ;;
  none) remove_systemd; remove_autostart; remove_shell ;;
esac
