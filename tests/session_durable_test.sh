#!/usr/bin/env bash
# Every file the programs replace is replaced durably, in order: the new
# bytes go to a temporary file beside it, that file is synced, renamed over
# the old one, and then the directory is synced; an entry appended to the
# day list, and a day list cut at an end-of-file mark, is synced before the
# program goes on. Seen with strace on each program that replaces a file:
# the session programs (state file, journal, day list appended to, cut and
# rewritten), velkor (checkpoint journal, metrics file, repaired list),
# velkors (the export file) and velkor-setup (the shell profile it edits,
# the files it makes). A change of several files (a correction) is over only
# once the removal of its record VKKORR.NEU is synced with its directory.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
command -v strace >/dev/null || { echo "no strace"; exit 77; }
export LC_ALL=C.UTF-8
# faketime comes before the sanitizer runtime; the leak checker cannot run under strace
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
new_workdir
LOGS=$(mktemp -d)
at_exit "rm -rf '$LOGS'"
CALLS=write,writev,pwrite64,pwritev,pwritev2,copy_file_range,sendfile,splice,fsync,fdatasync,ftruncate,rename,renameat,renameat2,unlink,unlinkat

# Pre: $1 the log, $2 what ran, $3 its directory; then the names that must
# be replaced (=NAME), appended to or cut (+NAME), or removed or renamed away
# (-NAME, then the directory synced). Every rename from a temporary file is
# checked, named or not.
check_log() {
  /usr/bin/python3 - "$@" <<'PY' || fail "$2: a durable write is out of order or incomplete"
import os, re, sys
log, prog, cwd, wanted = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
call = re.compile(r'^(?:\d+ +)?(\w+)\((?:(\d+)<([^>]*)>)?(.*)')
WRITES = ('write', 'writev', 'pwrite64', 'pwritev', 'pwritev2', 'copy_file_range', 'sendfile', 'splice')
SYNCS = ('fsync', 'fdatasync')
events = []  # (call, path of its descriptor, the rest of the line)
for line in open(log):
    m = call.match(line)
    if m and '= -1' not in line and 'resumed>' not in line:
        events.append((m.group(1), m.group(3) or '', m.group(4)))
fd_paths = {p for _, p, _ in events if p}
def full(p, rest):
    """A renamed path made absolute: by the call's directory, or by the temporary's descriptor."""
    if p.startswith('/'): return os.path.normpath(p)
    at = re.search(r'AT_FDCWD<([^>]*)>', rest)
    if at: return os.path.normpath(os.path.join(at.group(1), p))
    temp = os.path.basename(re.findall(r'"([^"]*)"', rest)[0])
    known = [q for q in fd_paths if os.path.basename(q) == temp]
    return os.path.normpath(os.path.join(os.path.dirname(known[0]) if known else cwd, os.path.basename(p)))
replaced = set()
for i, (name, _, rest) in enumerate(events):
    if not name.startswith('rename'):
        continue
    paths = [full(p, rest) for p in re.findall(r'"([^"]*)"', rest)]
    if len(paths) != 2 or not os.path.basename(paths[0]).startswith('.'):
        continue
    temp, target = paths
    base = os.path.basename(target)
    # a copy names its target descriptor last
    before = [(n, p) for n, p, r in events[:i] if p == temp or (n in ('copy_file_range', 'sendfile', 'splice') and temp in r)]
    writes = [j for j, (n, _) in enumerate(before) if n in WRITES]
    syncs = [j for j, (n, _) in enumerate(before) if n in SYNCS]
    # an empty file (a new empty day list) has no write to sync
    if writes and (not syncs or syncs[-1] < writes[-1]):
        sys.exit(f"{prog}: {base} renamed without an fsync after its last write")
    if not any(n in SYNCS and p == os.path.dirname(target) for n, p, _ in events[i + 1:]):
        sys.exit(f"{prog}: no fsync of the directory after the rename onto {base}")
    replaced.add(base)
for w in wanted:
    kind, base = w[0], w[1:]
    if kind == '=' and base not in replaced:
        sys.exit(f"{prog}: {base} was not replaced through a temporary file")
    if kind == '-':
        gone = [j for j, (n, _, r) in enumerate(events) if n in ('unlink', 'unlinkat', 'rename', 'renameat', 'renameat2')
                and any(os.path.basename(q) == base for q in re.findall(r'"([^"]*)"', r)[:1])]
        if not gone: sys.exit(f"{prog}: {base} was not removed")
        if not any(n in SYNCS and os.path.normpath(p) == os.path.normpath(cwd) for n, p, _ in events[gone[-1] + 1:]):
            sys.exit(f"{prog}: no fsync of the directory after {base} was removed")
    if kind == '+':
        changes = [j for j, (n, p, _) in enumerate(events) if n in WRITES + ('ftruncate',) and os.path.basename(p) == base]
        if not changes: sys.exit(f"{prog}: nothing written to {base}")
        if not any(n in SYNCS and os.path.basename(p) == base for n, p, _ in events[changes[-1] + 1:]):
            sys.exit(f"{prog}: the change of {base} is not synced")
PY
}
# Pre: $1 the log's name, $2 the fake time; the rest is the command, run in $WORK.
traced() {
  local log=$LOGS/$1 when=$2
  shift 2
  (cd "$WORK" && faketime -f "@$when" strace -f -qq -y -o "$log" -e trace=$CALLS "$@" </dev/null >/dev/null) ||
    fail "$* failed"
}

write_state 03-03-1994 29730 3720 123:04:05 2
: > "$WORK/vkliste.dax"
traced start '1994-03-03 10:00:00' "$VK_BIN/session/vkstartx"
check_log "$LOGS/start" vkstartx "$WORK" =VKDATEN.DAX =VKLAUF.DAX
traced checkpoint '1994-03-03 10:05:00' "$VK_BIN/cli/velkor" checkpoint
check_log "$LOGS/checkpoint" "velkor checkpoint" "$WORK" =VKLAUF.DAX
mkdir "$WORK/textfile"
traced metrics '1994-03-03 10:06:00' "$VK_BIN/cli/velkor" metrics --output textfile/velkor.prom
check_log "$LOGS/metrics" "velkor metrics" "$WORK" =velkor.prom

# the next day: the day of the state file is closed into the day list
traced stop '1994-03-04 00:30:00' "$VK_BIN/session/vkstopx"
[ -s "$WORK/vkliste.dax" ] || fail "vkstopx closed no day"
check_log "$LOGS/stop" vkstopx "$WORK" =VKDATEN.DAX +vkliste.dax

# a mark hiding an entry: the list is rewritten, then appended to
printf '01.03.1994\r\n01:00:00\r\n 1 \r\n\x1a\r\n02.03.1994\r\n02:00:00\r\n 1 \r\n' > "$WORK/vkliste.dax"
traced rewrite '1994-03-05 09:00:00' "$VK_BIN/session/vkstartx"
check_log "$LOGS/rewrite" "vkstartx on a list with a hidden entry" "$WORK" =VKDATEN.DAX =vkliste.dax +vkliste.dax
# a mark and padding: the list is cut, then appended to
printf '\x1a\r\n' >> "$WORK/vkliste.dax"
traced cut '1994-03-06 09:00:00' "$VK_BIN/session/vkstopx"
grep -q $'\x1a' "$WORK/vkliste.dax" && fail "the mark is still in the list"
check_log "$LOGS/cut" "vkstopx on a list with a mark and padding" "$WORK" =VKDATEN.DAX +vkliste.dax
printf '\x1a\r\n03.03.1994\r\n02:00:00\r\n 1 \r\n' >> "$WORK/vkliste.dax"
traced repair '1994-03-06 09:00:00' "$VK_BIN/cli/velkor" repair
check_log "$LOGS/repair" "velkor repair" "$WORK" =vkliste.dax
traced correct '1994-03-06 09:00:00' "$VK_BIN/cli/velkor" set 03.03.1994 03:00:00 2
check_log "$LOGS/correct" "velkor set" "$WORK" =VKKORR.NEU =vkliste.dax =VKKORR.DAX -VKKORR.NEU

# the month overview's export file
tmux_start strace -f -qq -y -o "$LOGS/export" -e trace=$CALLS faketime -f '@1994-03-06 10:00:00' "$VK_BIN/main/velkors"
tmux_wait_for "Aktuell:" 20
tmux_open_current_month "Mar 1994"
tmux_keys F
for _ in $(seq 100); do grep -qs Tage "$WORK/03_1994.lis" && break; sleep 0.1; done
grep -qs Tage "$WORK/03_1994.lis" || fail "no export file"
tmux_wait_for "Mar 1994"
tmux -L "$TMUX_SOCK" kill-server
check_log "$LOGS/export" "velkors' export" "$WORK" =03_1994.lis +03_1994.lis

# velkor-setup: the profile it edits for the shell hook, the files it makes
install_prefix
printf '# mine\n' > "$HOME/.bash_profile"
(cd "$HOME" && strace -f -qq -y -o "$LOGS/setup" -e trace=$CALLS velkor-setup --hook shell </dev/null >/dev/null) &
tracer=$!
# strace follows the keeper the set-up hands its login to until the keeper ends
i=0; until [ -n "$(keeper_pid "$WORKDIR")" ]; do i=$((i + 1)); [ $i -lt 100 ] || fail "no keeper"; sleep 0.1; done
stop_keeper "$WORKDIR"
wait "$tracer" || fail "velkor-setup failed"
grep -qF velkor-profile.sh "$HOME/.bash_profile" || fail "velkor-setup did not edit the profile"
check_log "$LOGS/setup" velkor-setup "$HOME" =.bash_profile
echo ok
