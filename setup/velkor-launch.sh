#!/bin/sh
# Installed as bin/vkstart, bin/vkstop, ..., bin/velkors, bin/velkor: runs the program of
# the same name from lib/velkor in the user's working directory, because the
# programs work on the data files of their current directory.
set -eu
self=$(readlink -f -- "$0")
name=${self##*/}
prog=$(dirname -- "$self")/../lib/velkor/$name

# a relative XDG_DATA_HOME is invalid and ignored
case ${XDG_DATA_HOME:-} in
  /*) dir=$XDG_DATA_HOME/velkor ;;
  *) dir=${HOME:?HOME is not set}/.local/share/velkor ;;
esac
# velkor takes the directory as an option, so that the caller's relative
# paths (--dir, --output) keep meaning what they say; a --dir of the caller
# stands alone (report and sessions take several, one for each PC)
if [ "$name" = velkor ]; then
  own=no
  for a in "$@"; do
    case $a in --dir|--dir=*|--help|--version) own=yes ;; esac
  done
  [ $own = no ] || exec "$prog" "$@"
  if [ ! -d "$dir" ]; then
    echo "$name: kein Arbeitsverzeichnis $dir; zuerst velkor-setup aufrufen" >&2
    exit 1
  fi
  exec "$prog" --dir "$dir" "$@"
fi
# a program's usage text and version need no working directory
case ${1:-} in --help|--version) exec "$prog" "$@" ;; esac
if [ ! -d "$dir" ]; then
  echo "$name: kein Arbeitsverzeichnis $dir; zuerst velkor-setup aufrufen" >&2
  exit 1
fi
cd -- "$dir"
exec "$prog" "$@"
