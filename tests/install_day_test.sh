# Days through the installed launchers, typed from another directory: the
# set-up, which begins the running session, a session by vkstartx and
# vkstopx, one by vkstart and vkstop in a terminal on the next day, and one
# by the systemd service's keeper run by hand as its manager runs it, from
# its start to its stop; then velkors shows the result. The state file and
# the day list land in the working directory, nothing elsewhere.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
for p in vkstart vkstartx vkstop vkstopx; do
  [ -x "$VK_BIN/session/$p" ] || { echo "SKIP: $p is not built"; exit 77; }
done
install_prefix
faketime '2026-03-03 08:00:00' velkor-setup --hook shell > /dev/null
# the session the set-up handed to a keeper is ended by hand below: the
# keeper lets it go then, and must not end it again
SETUP_KEEPER=$(keeper_pid "$WORKDIR")
[ -n "$SETUP_KEEPER" ] || fail "the set-up started no keeper"
elsewhere=$ROOT/elsewhere
mkdir "$elsewhere"
cd "$elsewhere"

expect_state() { state_is "$@" "after ${STEP}"; }
expect_list() {
  printf "$1" | cmp -s - "$WORKDIR/VKLISTE.DAX" || fail "day list after ${STEP}: $(od -An -c "$WORKDIR/VKLISTE.DAX")"
}

STEP="velkor-setup"
expect_state 03-03-2026 28800 0 "" 1
STEP="vkstartx"
faketime -f '@2026-03-03 08:15:30' vkstartx < /dev/null > /dev/null
expect_state 03-03-2026 29730 0 "" 2
STEP="vkstopx"
faketime -f '@2026-03-03 10:00:00' vkstopx < /dev/null > /dev/null
expect_state 03-03-2026 29730 6270 1:44:30 2
expect_list ''

# A program in an 80 x 25 terminal. Its exit status goes to a file: tmux
# 3.3a sometimes marks a pane dead before it has the status of a fast exit.
in_terminal() {
  rm -f "$ROOT/status"
  tmux_start sh -c "env FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f '$1' $2; echo \$? > '$ROOT/status'"
}
wait_status() {
  local i=0
  until [ -s "$ROOT/status" ]; do
    i=$((i + 1)); [ "$i" -lt 100 ] || { tmux_screen >&2; fail "$1 did not end"; }
    sleep 0.1
  done
  [ "$(cat "$ROOT/status")" = 0 ] || { tmux_screen >&2; fail "$1 ended with $(cat "$ROOT/status")"; }
  tmux -L "$TMUX_SOCK" kill-server
}

# the next morning, interactively: vkstart begins with "b"
WORK=$elsewhere
# a stopped clock: the prompt waits for the key as long as it takes
in_terminal '2026-03-04 09:00:00' vkstart
tmux_wait_for "BEGINN"
tmux_keys b
wait_status vkstart
STEP="vkstart b"
expect_state 03-04-2026 32400 0 1:44:30 1
expect_list '03.03.2026\r\n01:44:30\r\n 2 \r\n'

# half an hour later vkstop: RETURN keeps date and time
in_terminal '2026-03-04 09:30:00' vkstop
tmux_wait_for "Aktuelles Datum"
tmux_keys Enter
tmux_wait_for "Aktuelle Uhrzeit"
tmux_keys Enter
wait_status vkstop
STEP="vkstop"
expect_state 03-04-2026 32400 1800 2:14:30 1

# the next day is the service's: its keeper as its manager runs it, from
# its start at 08:00 to its stop at 12:00 (the set-up's keeper has let its
# session go: another began since)
stop_keeper "$WORKDIR"
unit=$PREFIX/lib/systemd/user/velkor-session.service
VK_CLOCK=$ROOT/clock
clock_set '2026-03-05 08:00:00'
mapfile -d '' -t cmd < <(unit_argv "$unit" ExecStart)
mapfile -t clock < <(clock_env)
# the sanitizer settings of a debug build are the test's, not the manager's
(cd / && exec env -i HOME="$HOME" PATH=/usr/bin:/bin DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SYSTEM_BUS_ADDRESS" \
  ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} "${clock[@]}" "${cmd[@]}" < /dev/null > "$ROOT/out" 2>&1) &
service=$!
at_exit "kill $service 2>/dev/null"
i=0; until [ "$(keeper_pid "$WORKDIR")" = $service ] && [ -e "$WORKDIR/VKLAUF.DAX" ]; do
  i=$((i + 1)); [ $i -lt 300 ] || fail "the service's keeper began no session: $(cat "$ROOT/out")"; sleep 0.1
done
clock_set '2026-03-05 12:00:00'
kill -TERM $service
wait $service || fail "the service's keeper at its stop: $(cat "$ROOT/out")"
STEP="a day of the service"
expect_state 03-05-2026 28800 14400 6:14:30 1
expect_list '03.03.2026\r\n01:44:30\r\n 2 \r\n04.03.2026\r\n00:30:00\r\n 1 \r\n'

# velkors through its launcher reads that state: the day and its one session
if [ -x "$VK_BIN/main/velkors" ]; then
  in_terminal '2026-03-05 12:30:00' velkors
  tmux_wait_for "05.03.2026 │"
  tmux_wait_for "Sitzung: 1  │"
  tmux_keys M-e
  tmux_wait_for "│ Nein │"
  tmux_keys j
  wait_status velkors
fi

[ -z "$(ls -A "$elsewhere")" ] || fail "files landed in the directory the commands were typed in: $(ls -A "$elsewhere")"
echo ok
