# The login hooks in a prefix with a blank: the systemd user service that
# runs the keeper (verified by systemd-analyze, its command run as the
# service manager runs it, with stub programs and with the real ones), the
# login shell's profile line and the desktop's autostart entry, which hand
# their login to the keeper (what they run, quietly, in a pseudo-terminal
# too), the metrics file the keeper refreshes as the session begins and
# ends, and a hook beside the running service: one keeper, one session.
# Real login shells on terminals are keep_shell_test's, the desktop on an X
# server keep_desktop_test's.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
install_prefix "My Programs/.local"
fake_logger
# what an interactive shell says without a terminal is its own
shell_noise() { grep -v -e 'cannot set terminal process group' -e 'no job control in this shell' -e "can't access tty" || true; }
expect_log() {
  [ "$(cat "$ROOT/log")" = "$1" ] || fail "$2: ran [$(cat "$ROOT/log")], expected [$1]"
  : > "$ROOT/log"
}
# Runs the command line KEY= of a unit file as the manager does: a clean
# environment, no terminal, from /; in the background with & as the last word.
run_unit() {
  local argv
  mapfile -d '' -t argv < <(unit_argv "$1" "$2")
  [ "${#argv[@]}" -gt 0 ] || fail "no $2 in $1"
  if [ "${3:-}" = "&" ]; then
    (cd / && exec env -i HOME="$HOME" PATH="$ROOT/fakebin:/usr/bin:/bin" DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SYSTEM_BUS_ADDRESS" \
      "${argv[@]}" < /dev/null > "$ROOT/out" 2>&1) &
    UNIT_PID=$!
    at_exit "kill $UNIT_PID 2>/dev/null"
    return
  fi
  (cd / && env -i HOME="$HOME" PATH=/usr/bin:/bin "${argv[@]}" < /dev/null > "$ROOT/out" 2>&1) ||
    fail "$2 of ${1##*/} failed: $(cat "$ROOT/out")"
}
wait_for() {  # CONDITION WHAT
  for _ in $(seq 300); do eval "$1" && return; sleep 0.1; done
  fail "$2"
}
item() { sed -n "${1}p" "$WORKDIR/VKDATEN.DAX" | tr -d '\r '; }

# --- the systemd user service ---
velkor-setup --hook shell > /dev/null
stop_keeper "$WORKDIR"
velkor-setup --hook none > /dev/null
stub_programs
units=$PREFIX/lib/systemd/user
command -v systemd-analyze > /dev/null || fail "systemd-analyze is missing (Debian package systemd)"
MANPATH=$PREFIX/share/man systemd-analyze --user verify "$units/velkor-session.service" > "$ROOT/verify" 2>&1 &&
  [ ! -s "$ROOT/verify" ] || fail "systemd-analyze verify: $(cat "$ROOT/verify")"
[ "$(ls "$units")" = velkor-session.service ] || fail "units besides the service: $(ls "$units")"
for line in Type=simple Restart=on-failure WantedBy=default.target; do
  grep -qx "$line" "$units/velkor-session.service" || fail "the service lacks $line"
done
run_unit "$units/velkor-session.service" ExecStart
expect_log "velkor keep" "the service"

# the real keeper as the manager runs it: the session from its start to its stop
real_programs
printf '%s\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' "$(date +%m-%d-%Y)" > "$WORKDIR/VKDATEN.DAX"
mkdir "$ROOT/text files"
fake_systemctl
velkor-setup --hook systemd --metrics "$ROOT/text files" > /dev/null
prom="$ROOT/text files/velkor.prom"
says() {  # VALUE WHEN: the metrics file gives velkor_session_running VALUE
  grep -qx "velkor_session_running $1" "$prom" 2>/dev/null ||
    fail "$2: the metrics file says [$(grep '^velkor_session_running' "$prom" 2>/dev/null)], expected $1"
}
says 0 "the set-up with no session"
run_unit "$units/velkor-session.service" ExecStart "&"
wait_for '[ "$(item 5)" = 1 ] && [ -e "$WORKDIR/VKLAUF.DAX" ]' "the service began no session: $(cat "$ROOT/out")"
wait_for 'grep -qx "velkor_session_running 1" "$prom"' "the metrics file does not show the session begun"
velkor-setup --status > "$ROOT/status"
grep -qx "Hüter: läuft (Prozess $UNIT_PID, als Dienst)" "$ROOT/status" &&
  grep -qx "Anmeldung: der Dienst des Benutzer-Managers" "$ROOT/status" || fail "status: $(cat "$ROOT/status")"
# a login shell beside the service hands its login to the service's keeper: no second session
bash -ic ". '$PREFIX/share/velkor/hooks/velkor-profile.sh'" > /dev/null 2>&1
[ "$(item 5)" = 1 ] && [ "$(keeper_pid "$WORKDIR")" = $UNIT_PID ] || fail "a second keeper or session beside the service"
kill -TERM $UNIT_PID
wait $UNIT_PID || fail "the service's keeper at its stop: $? $(cat "$ROOT/out")"
[ ! -e "$WORKDIR/VKLAUF.DAX" ] || fail "the stopped service left its session running"
says 0 "the service stopped"
velkor-setup --metrics none > /dev/null
[ ! -e "$WORKDIR/.metrics" ] && [ ! -e "$prom" ] || fail "--metrics none left the setting or the file"
velkor-setup --hook none > /dev/null
# an upgrade: the service enabled already, beside the checkpoint and watcher
# units and the metrics drop-ins of an earlier version; they go without a
# reload or a stop, so that the session the earlier service began ends as it
# began it
: > "$ROOT/systemctl.log"
touch "$ROOT/enabled"
old=$HOME/.config/systemd/user
mkdir -p "$old/velkor-checkpoint.service.d" "$old/velkor-session.service.d"
echo '[Service]' > "$old/velkor-checkpoint.service.d/velkor-metrics.conf"
echo '[Service]' > "$old/velkor-session.service.d/velkor-metrics.conf"
velkor-setup > /dev/null
[ ! -e "$old/velkor-checkpoint.service.d" ] && [ ! -e "$old/velkor-session.service.d" ] ||
  fail "the drop-ins of the earlier version stay: $(find "$old")"
for u in velkor-checkpoint.timer velkor-checkpoint.service velkor-watch.service; do
  grep -qx "systemctl --user disable --no-reload $u" "$ROOT/systemctl.log" ||
    fail "$u of the earlier version left on: $(cat "$ROOT/systemctl.log")"
done
! grep -q 'daemon-reload\|--now' "$ROOT/systemctl.log" || fail "the upgrade reloaded or stopped: $(cat "$ROOT/systemctl.log")"
velkor-setup --hook none > /dev/null
rm "$ROOT/fakebin/systemctl"

# --- the login shell's profile line ---
stub_programs
snippet=$PREFIX/share/velkor/hooks/velkor-profile.sh
qsnippet=$(printf '%s' "$snippet" | sed "s/'/'\\\\''/g")
velkor-setup --hook shell > /dev/null
grep -qxF "[ -r '$qsnippet' ] && . '$qsnippet'  # velkor-setup" "$HOME/.profile" || fail "profile line: $(cat "$HOME/.profile")"
: > "$ROOT/log"
# each interactive login shell, nested ones too, hands itself over; nothing shows
for sh in bash dash; do
  out=$($sh -ic ". '$qsnippet'; echo \$\$ > '$ROOT/outer'; $sh -ic \". '$qsnippet'; echo inner\"" 2>&1 | shell_noise)
  [ "$out" = inner ] || fail "$sh login showed: $out"
  outer=$(cat "$ROOT/outer")
  head -1 "$ROOT/log" | grep -qx "velkor keep --login $outer" ||
    fail "$sh: the login shell did not hand itself over: $(cat "$ROOT/log")"
  [ "$(grep -c ' keep --login ' "$ROOT/log")" = 2 ] || fail "$sh: the nested login: $(cat "$ROOT/log")"
  : > "$ROOT/log"
done
# a non-interactive shell (a display manager reading .profile) does nothing
sh -c ". '$qsnippet'"
expect_log "" "non-interactive shell"
# a failing hand-over: nothing on the terminal; the keeper says why in the journal
real_programs
printf 'kaputt\r\n' > "$WORKDIR/VKDATEN.DAX"
: > "$ROOT/journal"
out=$(bash -ic ". '$qsnippet'" 2>&1 | shell_noise)
[ -z "$out" ] || fail "a failing hook showed: $out"
grep -q '^-t velkor -- velkor keep: Sitzungsbeginn: .*VKDATEN.DAX' "$ROOT/journal" &&
  grep -q '^-t velkor -- velkor keep: der Hüter konnte die Sitzung nicht beginnen' "$ROOT/journal" ||
  fail "journal: $(cat "$ROOT/journal")"
printf '%s\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' "$(date +%m-%d-%Y)" > "$WORKDIR/VKDATEN.DAX"

# --- the desktop's autostart entry ---
stub_programs
velkor-setup --hook autostart > /dev/null
entry=$HOME/.config/autostart/velkor.desktop
command -v desktop-file-validate > /dev/null || fail "desktop-file-validate is missing (Debian package desktop-file-utils)"
desktop-file-validate "$entry" || fail "autostart entry is not valid"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "\"$PREFIX/bin/velkor\" keep --desktop" ] || fail "autostart Exec: $exec_line"
[ "$(sed -n 's/^TryExec=//p' "$entry")" = "$PREFIX/bin/velkor" ] || fail "autostart TryExec: $(grep TryExec "$entry")"
! grep -qF velkor-profile.sh "$HOME/.profile" || fail "the shell hook stayed beside the autostart one"
velkor-setup --hook none > /dev/null
echo ok
