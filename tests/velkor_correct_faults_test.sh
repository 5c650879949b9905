#!/usr/bin/env bash
# Faults injected into every correction of velkor with strace (a failing or
# killed write, fsync, rename, openat, unlink): the next program finds the
# day list, the state file and the log all old or all new.
. "$VK_SOURCE/tests/lib.sh"
command -v strace >/dev/null || { echo "no strace"; exit 77; }
# a sanitizer runtime makes calls of its own, a varying number: release builds only
if grep -q '^VK_SANITIZE:BOOL=ON' "$VK_BIN/CMakeCache.txt" 2>/dev/null; then
  echo "sanitizer build: no strace fault runs"
  exit 0
fi
/usr/bin/python3 "$VK_SOURCE/tests/velkor_correct_faults.py" "$VK_BIN" || fail "a fault run left a mix"
echo ok
