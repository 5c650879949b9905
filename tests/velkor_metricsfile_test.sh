#!/usr/bin/env bash
# velkor metrics --output in the collector's directory: a run killed before
# its rename leaves its temporary, and the next run removes it (but not the
# temporary of a run still writing); a new file gets the umask's mode, a
# regular file keeps its own.
. "$VK_SOURCE/tests/lib.sh"
command -v strace >/dev/null || { echo "no strace"; exit 77; }
# faketime is preloaded before the sanitizer runtime of the debug build; the leak checker cannot run under strace
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
V=$VK_BIN/cli/velkor
new_workdir
OUT=$(mktemp -d)
HOLDER=""
trap 'rm -rf "$WORK" "$OUT"; [ -z "$HOLDER" ] || kill "$HOLDER" 2>/dev/null || true' EXIT
write_state 03-03-1994 29730 3720 123:04:05 2
umask 022
metrics() { faketime -f '@1994-03-03 09:00:00' "$V" --dir "$WORK" metrics --output "$OUT/velkor.prom"; }

set +e
strace -f -qq -o /dev/null -e inject=rename:signal=SIGKILL \
  faketime -f '@1994-03-03 09:00:00' "$V" --dir "$WORK" metrics --output "$OUT/velkor.prom"
rc=$?
set -e
[ "$rc" = 137 ] || fail "the killed run ended with $rc"
left=$(ls -A "$OUT")
[[ $left =~ ^\.velkor\.prom\.[[:alnum:]]{6}$ ]] || fail "the killed run left: $left"
# a temporary whose writer still runs (it holds its lock) stays
: > "$OUT/.velkor.prom.live01"
flock --no-fork -x "$OUT/.velkor.prom.live01" sleep 60 >/dev/null 2>&1 & HOLDER=$!
for _ in $(seq 50); do ! flock -n -x "$OUT/.velkor.prom.live01" true && break; sleep 0.1; done
metrics || fail "metrics after the kill"
[ "$(ls -A "$OUT" | tr '\n' ' ')" = ".velkor.prom.live01 velkor.prom " ] || fail "left behind: $(ls -A "$OUT")"
grep -q '^velkor_total_seconds ' "$OUT/velkor.prom" || fail "no metrics written"
kill "$HOLDER"; HOLDER=""
rm "$OUT/.velkor.prom.live01" "$OUT/velkor.prom"

# the modes: a new file, a regular file's kept
while IFS='|' read -r name plant mode; do
  rm -f "$OUT/velkor.prom"
  eval "$plant"
  metrics || fail "$name: metrics"
  [ -f "$OUT/velkor.prom" ] && [ ! -L "$OUT/velkor.prom" ] || fail "$name: no regular file"
  [ "$(stat -c %a "$OUT/velkor.prom")" = "$mode" ] || fail "$name: mode $(stat -c %a "$OUT/velkor.prom")"
done <<'CASES'
new file|:|644
regular file|: > "$OUT/velkor.prom"; chmod 640 "$OUT/velkor.prom"|640
CASES
[ "$(ls -A "$OUT" | tr '\n' ' ')" = "velkor.prom " ] || fail "left behind: $(ls -A "$OUT")"
echo ok
