# The login and logout hooks in a prefix with a blank, with stub programs
# that log when and where they run (and chatter, which the hooks must hide):
# the systemd user service and its checkpoint timer (verified by
# systemd-analyze, their commands run as the service manager runs them), the
# login shell snippet (in a pseudo-terminal too), the desktop autostart
# watcher, and the beat that runs the checkpoints for the last two; then,
# with the real programs, the metrics file each hook refreshes as the session
# begins and ends.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
install_prefix "My Programs/.local"
# a watcher or beat that failed to end must not outlive the test
at_exit 'for f in "$ROOT"/*.pid "$WORKDIR/.beat"; do [ -s "$f" ] && kill "$(cat "$f")" 2>/dev/null || true; done; rm -rf "$ROOT"'
mkdir "$ROOT/real"
for p in vkstartx vkstopx velkor; do cp "$PREFIX/lib/velkor/$p" "$ROOT/real/$p"; done
stub_programs
fake_logger
velkor-setup --hook shell > /dev/null
# the session the set-up began belongs to the shell that ran it, with its beat
[ "$(cat "$WORKDIR/.logins")" = "$(cat /proc/sys/kernel/random/boot_id)
$$" ] || fail "the set-up's shell is not listed: $(cat "$WORKDIR/.logins")"
i=0; until [ -s "$WORKDIR/.beat" ] && kill -0 "$(cat "$WORKDIR/.beat")" 2>/dev/null; do
  i=$((i + 1)); [ $i -lt 300 ] || fail "no beat for the set-up's session"; sleep 0.1
done
kill "$(cat "$WORKDIR/.beat")"
velkor-setup --hook none > /dev/null
rm "$WORKDIR/.logins"
: > "$ROOT/log"
# what an interactive shell says without a terminal is its own
shell_noise() { grep -v -e 'cannot set terminal process group' -e 'no job control in this shell' -e "can't access tty" || true; }
# (the beat starts the watcher in the background, at no fixed place among
# the other lines: those are checked where the beat is)
expect_log() {
  [ "$(grep -v "^velkor --dir .* watch" "$ROOT/log")" = "$1" ] ||
    fail "$2: ran [$(cat "$ROOT/log")], expected [$1]"
  : > "$ROOT/log"
}
# Runs the command line KEY= of a unit file as the manager does: a clean
# environment, no terminal, from /.
run_unit() {
  local argv
  mapfile -d '' -t argv < <(unit_argv "$1" "$2")
  [ "${#argv[@]}" -gt 0 ] || fail "no $2 in $1"
  (cd / && env -i HOME="$HOME" PATH=/usr/bin:/bin "${argv[@]}" < /dev/null > "$ROOT/out" 2>&1) ||
    fail "$2 of ${1##*/} failed: $(cat "$ROOT/out")"
}

# --- systemd user service and checkpoint timer ---
units=$PREFIX/lib/systemd/user
command -v systemd-analyze > /dev/null || fail "systemd-analyze is missing (Debian package systemd)"
MANPATH=$PREFIX/share/man systemd-analyze --user verify "$units/velkor-session.service" \
  "$units/velkor-checkpoint.timer" "$units/velkor-checkpoint.service" "$units/velkor-watch.service" ||
  fail "systemd-analyze verify failed"
grep -qx 'Type=oneshot' "$units/velkor-session.service" && grep -qx 'RemainAfterExit=yes' "$units/velkor-session.service" ||
  fail "not a oneshot that stays active"
grep -qx 'WantedBy=default.target' "$units/velkor-session.service" || fail "not started with the user's manager"
grep -qx 'Wants=velkor-checkpoint.timer' "$units/velkor-session.service" || fail "the session does not bring its timer"
grep -qx 'Wants=velkor-watch.service' "$units/velkor-session.service" || fail "the session does not bring its watcher"
# the watcher starts after the begin and stops before the end, which books its last span
grep -qx 'After=velkor-session.service' "$units/velkor-watch.service" &&
  grep -qx 'PartOf=velkor-session.service' "$units/velkor-watch.service" || fail "the watcher is not bound to the session"
for line in OnUnitActiveSec=5min AccuracySec=1min PartOf=velkor-session.service; do
  grep -qx "$line" "$units/velkor-checkpoint.timer" || fail "timer lacks $line"
done
run_unit "$units/velkor-session.service" ExecStart
run_unit "$units/velkor-checkpoint.service" ExecStart
run_unit "$units/velkor-session.service" ExecStop
# (the launcher of velkor names the working directory instead of going there)
expect_log "vkstartx $WORKDIR
velkor --dir $WORKDIR checkpoint /
vkstopx $WORKDIR" "service"
run_unit "$units/velkor-watch.service" ExecStart
[ "$(cat "$ROOT/log")" = "velkor --dir $WORKDIR watch /" ] || fail "the watcher's unit ran [$(cat "$ROOT/log")]"
: > "$ROOT/log"

# --metrics: the timer's service also refreshes the metrics file, in a drop-in,
# and so does the session service after its start and its stop; a failed
# refresh ("-") does not fail the session
fake_systemctl
mkdir "$ROOT/text files"
(cd / && velkor-setup --hook systemd --metrics "$ROOT/text files" > /dev/null)
# the file is written at once, not at the next beat
expect_log "velkor --dir $WORKDIR metrics --output $ROOT/text files/velkor.prom /" "metrics at the set-up"
dropin=$HOME/.config/systemd/user/velkor-checkpoint.service.d/velkor-metrics.conf
session_dropin=$HOME/.config/systemd/user/velkor-session.service.d/velkor-metrics.conf
# (a line of a drop-in that systemd cannot read is only a warning)
MANPATH=$PREFIX/share/man systemd-analyze --user verify "$units/velkor-session.service" \
  "$units/velkor-checkpoint.service" > "$ROOT/verify" 2>&1 && [ ! -s "$ROOT/verify" ] ||
  fail "systemd-analyze verify with the drop-ins: $(cat "$ROOT/verify")"
grep -q '^ExecStartPost=-' "$session_dropin" && grep -q '^ExecStopPost=-' "$session_dropin" ||
  fail "the session's metrics refresh is missing or may fail the session: $(cat "$session_dropin")"
cat "$units/velkor-checkpoint.service" > "$ROOT/merged.service"
grep -v '^\[Service\]' "$dropin" | sed -n 's/^ExecStart=/ExecMetrics=/p' >> "$ROOT/merged.service"
run_unit "$ROOT/merged.service" ExecMetrics
expect_log "velkor --dir $WORKDIR metrics --output $ROOT/text files/velkor.prom /" "metrics from the timer"
grep -q "link $units/velkor-checkpoint.timer $units/velkor-checkpoint.service" "$ROOT/systemctl.log" ||
  fail "the timer's units were not linked: $(cat "$ROOT/systemctl.log")"
velkor-setup --hook none > /dev/null
[ ! -e "$dropin" ] && [ ! -e "$session_dropin" ] && [ ! -e "$WORKDIR/.metrics" ] || fail "--hook none left the metrics setting"
grep -q "disable --now velkor-checkpoint.timer velkor-checkpoint.service" "$ROOT/systemctl.log" ||
  fail "the timer was not disabled"
rm "$ROOT/fakebin/systemctl"

# --- login shell snippet ---
snippet=$PREFIX/share/velkor/hooks/velkor-profile.sh
qsnippet=$(printf '%s' "$snippet" | sed "s/'/'\\\\''/g")
velkor-setup --hook shell > /dev/null
grep -qxF "[ -r '$qsnippet' ] && . '$qsnippet'  # velkor-setup" "$HOME/.profile" || fail "profile line: $(cat "$HOME/.profile")"
: > "$ROOT/log"
# the first login begins, nested logins do nothing, the last logout ends;
# nothing of the programs shows
for sh in bash dash; do
  out=$($sh -ic ". '$qsnippet'; $sh -ic \". '$qsnippet'; echo inner\"; echo \"outer $sh\" >> '$ROOT/log'" 2>&1 | shell_noise)
  [ "$out" = inner ] || fail "$sh login showed: $out"
  expect_log "vkstartx $WORKDIR
outer $sh
vkstopx $WORKDIR" "$sh nested logins"
  # a hang-up (terminal gone, shutdown) ends the session too
  $sh -ic ". '$qsnippet'; kill -HUP \$\$; sleep 5" 2>/dev/null || true
  expect_log "vkstartx $WORKDIR
vkstopx $WORKDIR" "$sh hang-up"
done
# a non-interactive shell (a display manager reading .profile) does nothing
sh -c ". '$qsnippet'"
expect_log "" "non-interactive shell"
# logins left over from a killed shell or an earlier boot do not hold the session
sleep 0 & dead=$!; wait $dead
printf '%s\n%s\n' "$(cat /proc/sys/kernel/random/boot_id)" "$dead" > "$WORKDIR/.logins"
bash -ic ". '$qsnippet'" 2>/dev/null
printf 'another-boot\n%s\n' "$$" > "$WORKDIR/.logins"
bash -ic ". '$qsnippet'" 2>/dev/null
expect_log "vkstartx $WORKDIR
vkstopx $WORKDIR
vkstartx $WORKDIR
vkstopx $WORKDIR" "stale logins"
# a failing program: one line in the journal, still nothing on the terminal
: > "$ROOT/journal"
touch "$ROOT/failing"
out=$(bash -ic ". '$qsnippet'" 2>&1 | shell_noise)
rm "$ROOT/failing"
[ -z "$out" ] || fail "a failing hook showed: $out"
[ "$(cat "$ROOT/journal")" = "-t velkor -- vkstartx: vkstartx complains
-t velkor -- vkstopx: vkstopx complains" ] || fail "journal: $(cat "$ROOT/journal")"
: > "$ROOT/log"

# A real login shell in a pseudo-terminal, with the real programs behind the
# hook: what it prints is what it prints without the hook. "exit" is typed
# once the shell reads its first line (bracketed paste on), or the terminal
# would echo it earlier in one run than in the other.
login_in_pty() {
  python3 - <<'PY'
import os, pty, sys, select
pid, fd = pty.fork()
if pid == 0:
    os.execvp("bash", ["bash", "--login", "-i"])
out = b""
typed = False
while True:
    r, _, _ = select.select([fd], [], [], 30)
    if not r and not typed:  # (a readline without bracketed paste)
        os.write(fd, b"exit\n")
        typed = True
        continue
    if not r: break
    try: data = os.read(fd, 4096)
    except OSError: break
    if not data: break
    out += data
    if not typed and b"\x1b[?2004h" in out:
        os.write(fd, b"exit\n")
        typed = True
os.waitpid(pid, 0)
sys.stdout.write(out.decode("utf-8", "replace"))
PY
}
export PS1='$ ' PROMPT_COMMAND=
if [ -x "$VK_BIN/session/vkstartx" ]; then
  for p in vkstartx vkstopx; do cp "$VK_BIN/session/$p" "$PREFIX/lib/velkor/$p"; done
  for p in VKDATEN.DAX VKLISTE.DAX; do rm -f "$WORKDIR/$p"; done
  printf '01-01-2020\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' > "$WORKDIR/VKDATEN.DAX"
  : > "$WORKDIR/VKLISTE.DAX"
  cp "$HOME/.profile" "$ROOT/profile.hooked"
  : > "$HOME/.profile"
  plain=$(login_in_pty)
  cp "$ROOT/profile.hooked" "$HOME/.profile"
  hooked=$(login_in_pty)
  [ "$hooked" = "$plain" ] || fail "a login with the hook showed [$hooked], without [$plain]"
  grep -q '^ 1 ' "$WORKDIR/VKDATEN.DAX" || fail "the login in the terminal recorded no session: $(od -c "$WORKDIR/VKDATEN.DAX")"
  stub_programs
fi

# --- the beat of the shell and autostart hooks ---
# the logins above left their beat asleep
[ ! -s "$WORKDIR/.beat" ] || kill "$(cat "$WORKDIR/.beat")" 2>/dev/null || true
# with --logins it runs while a login of the list lives, one beat at a time
printf '%s\n%s\n' "$(cat /proc/sys/kernel/random/boot_id)" "$$" > "$WORKDIR/.logins"
printf '%s\n' "$ROOT/text files" > "$WORKDIR/.metrics"
beat=$PREFIX/lib/velkor/velkor-beat
"$beat" --logins --tty /dev/tty9 1 &
beat1=$!
i=0; until grep -q metrics "$ROOT/log"; do i=$((i + 1)); [ $i -lt 300 ] || fail "no beat"; sleep 0.1; done
"$beat" --logins 1 || fail "a second beat failed"
kill -0 $beat1 || fail "the first beat ended"
sleep 0 & dead=$!; wait $dead
printf '%s\n%s\n' "$(cat /proc/sys/kernel/random/boot_id)" "$dead" > "$WORKDIR/.logins"
wait $beat1 || fail "beat exit status"
grep -qF "velkor --dir $WORKDIR checkpoint " "$ROOT/log" || fail "beat without a checkpoint: $(cat "$ROOT/log")"
grep -qF "velkor --dir $WORKDIR metrics --output $ROOT/text files/velkor.prom " "$ROOT/log" || fail "beat without metrics"
grep -qF "velkor --dir $WORKDIR watch --tty /dev/tty9 " "$ROOT/log" || fail "beat without its watcher: $(cat "$ROOT/log")"
rm "$WORKDIR/.metrics"
: > "$ROOT/log"

# --- desktop autostart ---
velkor-setup --hook autostart > /dev/null
entry=$HOME/.config/autostart/velkor.desktop
command -v desktop-file-validate > /dev/null || fail "desktop-file-validate is missing (Debian package desktop-file-utils)"
desktop-file-validate "$entry" || fail "autostart entry is not valid"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "\"$PREFIX/lib/velkor/velkor-desktop\"" ] || fail "autostart Exec is not the quoted watcher: $exec_line"
watcher_prog=$PREFIX/lib/velkor/velkor-desktop
# the session manager ends: the watcher ends the session, and its beat
bash -c "'$watcher_prog' > '$ROOT/wout' 2>&1 & echo \$! > '$ROOT/watcher1.pid'; sleep 1" &
wait $!
i=0; until grep -q vkstopx "$ROOT/log"; do i=$((i + 1)); [ $i -lt 600 ] || break; sleep 0.05; done
expect_log "vkstartx $WORKDIR
vkstopx $WORKDIR" "session manager gone"
[ ! -s "$ROOT/wout" ] || fail "the watcher wrote: $(cat "$ROOT/wout")"
i=0; while pgrep -f "$PREFIX/lib/velkor/velkor-beat" > /dev/null; do
  i=$((i + 1)); [ $i -lt 600 ] || fail "the watcher's beat outlived it"; sleep 0.05
done
# the session manager signals its clients, also while the session begins
for when in begun beginning; do
  [ $when = begun ] || touch "$ROOT/hold.vkstartx"
  "$watcher_prog" &
  watcher=$!
  echo $watcher > "$ROOT/watcher2.pid"
  i=0; until grep -q vkstartx "$ROOT/log"; do i=$((i + 1)); [ $i -lt 600 ] || break; sleep 0.05; done
  # begun: once its beat runs, which the watcher starts after the begin
  [ $when = beginning ] || { i=0; until pgrep -f "$PREFIX/lib/velkor/velkor-beat" > /dev/null; do
    i=$((i + 1)); [ $i -lt 600 ] || fail "the watcher started no beat"; sleep 0.05; done; }
  kill -TERM $watcher
  rm -f "$ROOT/hold.vkstartx"
  wait $watcher || fail "watcher failed on TERM ($when)"
  expect_log "vkstartx $WORKDIR
vkstopx $WORKDIR" "TERM to the watcher ($when)"
done
# beside an enabled systemd service it does nothing
fake_systemctl
touch "$ROOT/enabled"
"$watcher_prog"
expect_log "" "autostart beside the systemd service"
bash -ic ". '$qsnippet'" 2>/dev/null
expect_log "" "snippet beside the systemd service"

# --- the metrics file follows the session's begin and end ---
# With the real programs behind each hook: a login shows the session running
# at once, and after the logout the file says that none runs (no beat comes
# after the last logout to say it later).
for p in vkstartx vkstopx velkor; do cp "$ROOT/real/$p" "$PREFIX/lib/velkor/$p"; done
prom="$ROOT/text files/velkor.prom"
# says FILE VALUE WHEN: FILE gives velkor_session_running VALUE
says() {
  grep -qx "velkor_session_running $2" "$1" 2>/dev/null ||
    fail "$3: the metrics file says [$(grep '^velkor_session_running' "$1" 2>/dev/null)], expected $2"
}
# today's state file without a session, and no metrics file yet
fresh_state() {
  printf '%s\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' "$(date +%m-%d-%Y)" > "$WORKDIR/VKDATEN.DAX"
  rm -f "$prom"
}
# systemd: the service's commands and those of its drop-in, in the manager's order
velkor-setup --hook systemd --metrics "$ROOT/text files" > /dev/null
fresh_state
run_unit "$units/velkor-session.service" ExecStart
run_unit "$session_dropin" ExecStartPost
says "$prom" 1 "systemd start"
run_unit "$units/velkor-session.service" ExecStop
run_unit "$session_dropin" ExecStopPost
says "$prom" 0 "systemd stop"
# shell: the file as the login shell sees it, and after its exit
rm "$ROOT/enabled"
velkor-setup --hook shell > /dev/null
fresh_state
bash -ic ". '$qsnippet'; cp '$prom' '$ROOT/during.prom' || :" 2>/dev/null
says "$ROOT/during.prom" 1 "shell login"
says "$prom" 0 "shell logout"
# autostart: the watcher begins, then the session manager signals it
stop_beat
velkor-setup --hook autostart > /dev/null
fresh_state
"$watcher_prog" &
watcher=$!
echo $watcher > "$ROOT/watcher3.pid"
i=0; until [ -s "$prom" ]; do i=$((i + 1)); [ $i -lt 600 ] || break; sleep 0.05; done
says "$prom" 1 "autostart begin"
kill -TERM $watcher
wait $watcher || fail "watcher failed on TERM"
says "$prom" 0 "autostart end"
# a metrics directory gone: still nothing at login or logout, one line each in the journal
velkor-setup --hook shell > /dev/null
printf '%s\n' "$ROOT/gone" > "$WORKDIR/.metrics"
: > "$ROOT/journal"
out=$(bash -ic ". '$qsnippet'" 2>&1 | shell_noise)
[ -z "$out" ] || fail "a failed metrics refresh showed: $out"
[ "$(grep -c '^-t velkor -- velkor: ' "$ROOT/journal")" = 2 ] || fail "journal: $(cat "$ROOT/journal")"
velkor-setup --metrics none > /dev/null
[ ! -e "$session_dropin" ] && [ ! -e "$WORKDIR/.metrics" ] || fail "--metrics none left the metrics setting"
# a setting made without systemd reaches the service once it is chosen
rm "$ROOT/fakebin/systemctl"
velkor-setup --metrics "$ROOT/text files" > /dev/null
[ ! -e "$session_dropin" ] || fail "a drop-in without systemd"
fake_systemctl
velkor-setup --hook systemd > /dev/null
grep -qF -- "--output \"$ROOT/text files/velkor.prom\"" "$session_dropin" || fail "--hook systemd left out the metrics setting"
velkor-setup --hook none > /dev/null
echo ok
