#!/usr/bin/env bash
# The session programs write durably, in order: the new state file is
# written to a temporary file, that file is synced, renamed over the state
# file, and then the directory is synced; an entry appended to the day list
# is synced before the program goes on. Seen with strace on vkstartx and on
# a vkstopx that closes a day.
. "$VK_SOURCE/tests/lib.sh"
command -v strace >/dev/null || { echo "no strace"; exit 77; }
new_workdir
# the leak checker cannot run under strace
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"

# Pre: $1 the log, $2 the program. The order of the calls on the files.
check_log() {
  /usr/bin/python3 - "$1" "$2" "$WORK" <<'PY' || fail "$2: the durable write is out of order or incomplete"
import re, sys
log, prog, work = sys.argv[1], sys.argv[2], sys.argv[3]
call = re.compile(r'^(?:\d+ +)?(\w+)\((\d+)<([^>]*)>|^(?:\d+ +)?(rename\w*)\((.*)')
events = []  # (name, path) in order
for line in open(log):
    m = call.match(line)
    if not m: continue
    if m.group(1): events.append((m.group(1), m.group(3)))
    else: events.append((m.group(4), m.group(5)))
state_renames = [i for i, (n, p) in enumerate(events) if n.startswith('rename') and 'VKDATEN.DAX' in p]
if not state_renames: sys.exit(f"{prog}: no rename onto VKDATEN.DAX")
for r in state_renames:
    temp = re.search(r'"([^"]*\.VKDATEN\.DAX\.[^"]*)"', events[r][1])
    if not temp: sys.exit(f"{prog}: the rename onto VKDATEN.DAX comes from no temporary file: {events[r][1]}")
    name = temp.group(1).split('/')[-1]
    before = [(n, p) for n, p in events[:r] if p.endswith('/' + name)]
    writes = [i for i, (n, p) in enumerate(before) if n in ('write', 'writev', 'pwrite64', 'pwritev', 'pwritev2')]
    syncs = [i for i, (n, p) in enumerate(before) if n in ('fsync', 'fdatasync')]
    if not writes: sys.exit(f"{prog}: nothing written to {name}")
    if not syncs or syncs[-1] < writes[-1]: sys.exit(f"{prog}: {name} renamed without an fsync after its last write")
    after = events[r + 1:]
    if not any(n in ('fsync', 'fdatasync') and p.rstrip('/') == work.rstrip('/') for n, p in after):
        sys.exit(f"{prog}: no fsync of the directory after the rename")
if prog == 'vkstopx':
    appends = [i for i, (n, p) in enumerate(events) if n in ('write', 'writev', 'pwrite64', 'pwritev', 'pwritev2') and p.lower().endswith('/vkliste.dax')]
    if not appends: sys.exit("vkstopx: no entry written to the day list")
    last = appends[-1]
    if not any(n in ('fsync', 'fdatasync') and p.lower().endswith('/vkliste.dax') for n, p in events[last + 1:]):
        sys.exit("vkstopx: the day list entry is not synced")
PY
}

write_state 03-03-1994 29730 3720 123:04:05 2
: > "$WORK/vkliste.dax"
(cd "$WORK" && faketime -f '1994-03-03 10:00:00' strace -f -qq -y -o "$WORK/start.log" \
  -e trace=write,writev,pwrite64,pwritev,pwritev2,fsync,fdatasync,rename,renameat,renameat2 "$VK_BIN/session/vkstartx" </dev/null >/dev/null) ||
  fail "vkstartx failed"
check_log "$WORK/start.log" vkstartx

# the next day: the day of the state file is closed into the day list
(cd "$WORK" && faketime -f '1994-03-04 00:30:00' strace -f -qq -y -o "$WORK/stop.log" \
  -e trace=write,writev,pwrite64,pwritev,pwritev2,fsync,fdatasync,rename,renameat,renameat2 "$VK_BIN/session/vkstopx" </dev/null >/dev/null) ||
  fail "vkstopx failed"
[ -s "$WORK/vkliste.dax" ] || fail "vkstopx closed no day"
check_log "$WORK/stop.log" vkstopx
echo ok
