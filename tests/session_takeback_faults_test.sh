#!/usr/bin/env bash
# Faults injected with strace into a session end that takes the day list's
# last entry back (a failing or killed write, fsync, rename, openat,
# unlink): the next program finds day list and state file both old or both
# new.
. "$VK_SOURCE/tests/lib.sh"
command -v strace >/dev/null || { echo "no strace"; exit 77; }
# a sanitizer runtime makes calls of its own, a varying number: release builds only
if grep -q '^VK_SANITIZE:BOOL=ON' "$VK_BIN/CMakeCache.txt" 2>/dev/null; then
  echo "sanitizer build: no strace fault runs"
  exit 0
fi
/usr/bin/python3 "$VK_SOURCE/tests/session_takeback_faults.py" "$VK_BIN" || fail "a fault run left a mix"
echo ok
