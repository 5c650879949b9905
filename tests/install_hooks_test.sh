# The login and logout hooks, with stub programs that log when and where they
# run: the systemd user service (verified by systemd-analyze and its commands
# run as the service manager runs them), the login shell snippet, and the
# desktop autostart watcher.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
install_prefix
# a watcher that failed to end must not outlive the test
trap 'for f in "$ROOT"/*.pid; do kill "$(cat "$f")" 2>/dev/null || true; done; rm -rf "$ROOT"' EXIT
stub_programs
velkor-setup --hook none > /dev/null
expect_log() {
  [ "$(cat "$ROOT/log")" = "$1" ] || fail "$2: ran [$(cat "$ROOT/log")], expected [$1]"
  : > "$ROOT/log"
}

# --- systemd user service ---
unit=$PREFIX/lib/systemd/user/velkor-session.service
command -v systemd-analyze > /dev/null || fail "systemd-analyze is missing (Debian package systemd)"
MANPATH=$PREFIX/share/man systemd-analyze --user verify "$unit" || fail "systemd-analyze verify failed"
grep -qx 'Type=oneshot' "$unit" && grep -qx 'RemainAfterExit=yes' "$unit" || fail "not a oneshot that stays active"
grep -qx 'WantedBy=default.target' "$unit" || fail "not started with the user's manager"
# as the manager runs them: a clean environment, no terminal, from /
for key in ExecStart ExecStop; do
  cmd=$(sed -n "s/^$key=//p" "$unit")
  (cd / && env -i HOME="$HOME" PATH=/usr/bin:/bin $cmd < /dev/null > "$ROOT/out" 2>&1) || fail "$key failed: $(cat "$ROOT/out")"
done
expect_log "vkstartx $WORKDIR
vkstopx $WORKDIR" "service"

# --- login shell snippet ---
snippet=$PREFIX/share/velkor/hooks/velkor-profile.sh
velkor-setup --hook shell > /dev/null
# the first login begins, nested logins do nothing, the last logout ends
for sh in bash dash; do
  $sh -ic ". '$snippet'; $sh -ic \". '$snippet'; echo inner\" > /dev/null; echo \"outer $sh\" >> '$ROOT/log'" 2>/dev/null
  expect_log "vkstartx $WORKDIR
outer $sh
vkstopx $WORKDIR" "$sh nested logins"
  # a hang-up (terminal gone, shutdown) ends the session too
  $sh -ic ". '$snippet'; kill -HUP \$\$; sleep 5" 2>/dev/null || true
  expect_log "vkstartx $WORKDIR
vkstopx $WORKDIR" "$sh hang-up"
done
# a non-interactive shell (a display manager reading .profile) does nothing
sh -c ". '$snippet'"
expect_log "" "non-interactive shell"
# logins left over from a killed shell or an earlier boot do not hold the session
sleep 0 & dead=$!; wait $dead
printf '%s\n%s\n' "$(cat /proc/sys/kernel/random/boot_id)" "$dead" > "$WORKDIR/.logins"
bash -ic ". '$snippet'" 2>/dev/null
printf 'another-boot\n%s\n' "$$" > "$WORKDIR/.logins"
bash -ic ". '$snippet'" 2>/dev/null
expect_log "vkstartx $WORKDIR
vkstopx $WORKDIR
vkstartx $WORKDIR
vkstopx $WORKDIR" "stale logins"
# where the systemd service records the sessions the snippet stays quiet
fake_systemctl
touch "$ROOT/enabled"
bash -ic ". '$snippet'" 2>/dev/null
expect_log "" "snippet beside the systemd service"
rm "$ROOT/enabled"

# --- desktop autostart ---
velkor-setup --hook autostart > /dev/null
entry=$HOME/.config/autostart/velkor.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$exec_line" ] || fail "autostart Exec is not a program: $exec_line"
command -v desktop-file-validate > /dev/null || fail "desktop-file-validate is missing (Debian package desktop-file-utils)"
desktop-file-validate "$entry" || fail "autostart entry is not valid"
# the session manager ends: the watcher ends the session
bash -c "'$exec_line' & echo \$! > '$ROOT/watcher1.pid'; sleep 1" &
wait $!
i=0; until grep -q vkstopx "$ROOT/log"; do i=$((i + 1)); [ $i -lt 50 ] || break; sleep 0.1; done
expect_log "vkstartx $WORKDIR
vkstopx $WORKDIR" "session manager gone"
# the session manager signals its clients
"$exec_line" &
watcher=$!
echo $watcher > "$ROOT/watcher2.pid"
i=0; until grep -q vkstartx "$ROOT/log"; do i=$((i + 1)); [ $i -lt 50 ] || break; sleep 0.1; done
kill -TERM $watcher
wait $watcher || fail "watcher failed on TERM"
expect_log "vkstartx $WORKDIR
vkstopx $WORKDIR" "TERM to the watcher"
# beside an enabled systemd service it does nothing
touch "$ROOT/enabled"
"$exec_line"
expect_log "" "autostart beside the systemd service"
echo ok
