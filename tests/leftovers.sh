#!/usr/bin/env bash
# Fails when a program that the tests of a build started is still running
# after them: a process whose command line names the build directory, or
# whose environment carries it as VK_BIN (what every black-box test is
# given, so servers started by a test count too). Other builds on the same
# machine do not count. Lists what it found; ends nothing.
#   tests/leftovers.sh BUILD_DIR...
set -u
found=()
scan() {  # builddir
  local p pid cmd
  found=()
  for p in /proc/[0-9]*; do
    pid=${p#/proc/}
    [ "$pid" = $$ ] && continue
    cmd=$(tr '\0' ' ' 2>/dev/null < "$p/cmdline") || continue
    [ -n "$cmd" ] || continue  # a kernel thread, or gone meanwhile
    if [[ $cmd == *"$1/"* ]] || tr '\0' '\n' 2>/dev/null < "$p/environ" | grep -qxF "VK_BIN=$1"; then
      found+=("$pid $cmd")
    fi
  done
}
status=0
for dir in "$@"; do
  dir=$(cd "$dir" && pwd) || { status=1; continue; }
  # a server told to end a moment ago may still be on its way out (for up
  # to 30 s on a busy machine)
  for _ in $(seq 100); do
    scan "$dir"
    [ ${#found[@]} = 0 ] && break
    sleep 0.3
  done
  for f in "${found[@]}"; do echo "still running after the tests of $dir: $f" >&2; done
  [ ${#found[@]} = 0 ] || status=1
done
exit $status
