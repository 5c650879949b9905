#!/usr/bin/env bash
# velkor's command-line manners: --help and --version, bad arguments (exit
# status 2, one line on stderr, no file touched), a missing state file, and
# the launcher, which keeps the caller's relative paths meaning what they say.
. "$VK_SOURCE/tests/lib.sh"
# faketime is preloaded before the sanitizer runtime of the debug build
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
V=$VK_BIN/cli/velkor
new_workdir
ERR_FILE=$(mktemp)
at_exit 'rm -rf "$ERR_FILE" "${ROOT:-}"'
write_state 03-03-1994 29730 3720 123:04:05 2
printf '01.03.1994\r\n02:00:00\r\n 1 \r\n' > "$WORK/VKLISTE.DAX"
snapshot() { (cd "$WORK" && find . -printf '%p %s %m %T@\n' | sort && cat VKDATEN.DAX VKLISTE.DAX | md5sum); }
before=$(snapshot)

out=$(cd "$WORK" && "$V" --help </dev/null 2>"$ERR_FILE") || fail "--help: exit $?"
[ -s "$ERR_FILE" ] && fail "--help wrote to stderr: $(cat "$ERR_FILE")"
case $out in "Aufruf: velkor "*) ;; *) fail "--help: $out" ;; esac
for word in status report metrics checkpoint --dir --json --month --year --from --to --week --format --output Exit-Status VKDATEN.DAX; do
  grep -qF -- "$word" <<<"$out" || fail "--help does not mention $word"
done
[ "$(cd "$WORK" && "$V" status --help)" = "$out" ] || fail "--help after a command differs"
[ "$(cd "$WORK" && "$V" --version </dev/null)" = "velkor (VEL-KOR) 2.0.0, Lizenz: MIT" ] || fail "--version"

# each line: the arguments of one bad call
while read -r -a args; do
  set +e
  out=$(cd "$WORK" && "$V" "${args[@]}" 2>"$ERR_FILE")
  rc=$?
  set -e
  [ "$rc" = 2 ] || fail "velkor ${args[*]}: exit $rc"
  [ -z "$out" ] || fail "velkor ${args[*]}: printed $out"
  [ "$(wc -l < "$ERR_FILE")" = 1 ] && grep -q '^velkor: ' "$ERR_FILE" || fail "velkor ${args[*]}: stderr $(cat "$ERR_FILE")"
done <<'CASES'
bogus
status --bogus
status extra
status --json=yes
status --month 1994-03
report
report --month 1994-13
report --month 1994-00
report --month 94-03
report --month 1994-3
report --year 19940
report --year 199x
report --month 1994-03 --year 1994
report --month 1994-03 --format xml
report --month
metrics --output
metrics --output out.prom --bogus
keep --login
keep --login abc
keep --login 0
keep --interval 0
keep --interval 86401
keep --status --login 1
keep --desktop --display
keep --once
checkpoint --json
CASES
set +e; out=$("$V" 2>&1); rc=$?; set -e
[ "$rc" = 2 ] || fail "no command: exit $rc ($out)"
[ "$before" = "$(snapshot)" ] || fail "a bad call changed the directory"

# a missing state file: one line naming it, exit 1, nothing made
empty=$(mktemp -d)
set +e; out=$("$V" --dir "$empty" status 2>&1); rc=$?; set -e
[ "$rc" = 1 ] || fail "missing state file: exit $rc"
[ "$out" = "velkor: Datei nicht gefunden: VKDATEN.DAX (Fehler 53)" ] || fail "missing state file: $out"
set +e; out=$("$V" --dir "$empty/none" status 2>&1); rc=$?; set -e
[ "$rc" = 1 ] && [ "$(wc -l <<<"$out")" = 1 ] || fail "missing directory: exit $rc, $out"
[ -z "$(ls -A "$empty")" ] || fail "velkor wrote into a directory without state file"
rmdir "$empty"

# velkor as installed: the working directory by default, the caller's
# directory for relative paths, and a --dir of the caller's wins
ROOT=$(mktemp -d)
mkdir -p "$ROOT/home/.local/share" "$ROOT/here"
cp -r "$WORK" "$ROOT/home/.local/share/velkor"
launch() { (cd "$ROOT/here" && HOME=$ROOT/home XDG_DATA_HOME= faketime '1994-03-03 09:00:00' "$VK_BIN/cli/installed/velkor" "$@"); }
case $(launch status) in "Keine Sitzung  Heute: 01:02:00 "*) ;; *) fail "installed status: $(launch status)" ;; esac
launch metrics --output out.prom || fail "installed metrics failed"
[ -f "$ROOT/here/out.prom" ] || fail "a relative --output did not land in the caller's directory"
mkdir "$ROOT/here/other"
write_state 03-03-1994 30000 0 0:00:00 1
cp "$WORK/VKDATEN.DAX" "$ROOT/here/other/"
case $(launch --dir other status) in "Keine Sitzung  Heute: 00:00:00 "*) ;; *) fail "launcher --dir other: $(launch --dir other status)" ;; esac

# a report that cannot be written out is a failure, not a success
set +e; msg=$(cd "$WORK" && faketime '1994-03-03 09:00:00' "$V" report --year 1994 2>&1 >/dev/full); rc=$?; set -e
[ "$rc" = 1 ] && [ "$(wc -l <<<"$msg")" = 1 ] || fail "output to a full disk: exit $rc, $msg"
# work done that cannot be reported is still done: one line, exit status 0
set +e; msg=$(cd "$WORK" && faketime '1994-03-03 09:00:00' "$V" repair 2>&1 >/dev/full); rc=$?; set -e
[ "$rc" = 0 ] && [ "$msg" = "velkor: Standardausgabe: Datenträger voll (Fehler 61)" ] ||
  fail "repair's report to a full disk: exit $rc, $msg"
# a write a signal interrupted is made again
if command -v strace >/dev/null; then
  # the leak checker cannot run under strace (the debug build)
  out=$(cd "$WORK" && ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
    strace -qq -o "$WORK.trace" -e trace=write -e inject=write:error=EINTR:when=1 "$V" status) ||
    fail "status with its write interrupted: exit $?"
  grep -q '^write(1, .*INJECTED' "$WORK.trace" && [[ $out == *"Gesamtzeit:"* ]] ||
    fail "status with its write interrupted printed: $out"
  rm "$WORK.trace"
fi

# checkpoint works on --dir, never on the caller's directory
mkdir "$ROOT/caller"
(cd "$ROOT/caller" && faketime '1994-03-03 09:00:00' "$V" checkpoint --dir "$WORK") || fail "checkpoint: exit $?"
[ -z "$(ls -A "$ROOT/caller")" ] || fail "checkpoint wrote into the caller's directory: $(ls -A "$ROOT/caller")"
