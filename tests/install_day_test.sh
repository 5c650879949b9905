# A day through the installed launchers, typed from another directory: the
# set-up, session start and end on one day, a session on the next, and the
# systemd service's commands run by hand as its manager runs them. The state
# file and the day list land in the working directory, nothing elsewhere.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
for p in vkstart vkstartx vkstop vkstopx; do
  [ -x "$VK_BIN/session/$p" ] || { echo "SKIP: $p is not built"; exit 77; }
done
install_prefix
faketime '2026-03-03 08:00:00' velkor-setup --hook none > /dev/null
elsewhere=$ROOT/elsewhere
mkdir "$elsewhere"
cd "$elsewhere"

state() { od -An -c "$WORKDIR/VKDATEN.DAX" | tr -s ' \n' ' '; }
expect_state() {
  printf '%s\r\n %s \r\n %s \r\n%s\r\n %s \r\n' "$@" | cmp -s - "$WORKDIR/VKDATEN.DAX" ||
    fail "state after ${STEP}: $(state), expected $*"
}
expect_list() {
  printf "$1" | cmp -s - "$WORKDIR/VKLISTE.DAX" || fail "day list after ${STEP}: $(od -An -c "$WORKDIR/VKLISTE.DAX")"
}

STEP="vkstartx"
faketime '2026-03-03 08:15:30' vkstartx < /dev/null > /dev/null
expect_state 03-03-2026 29730 0 "" 1
STEP="vkstopx"
faketime '2026-03-03 10:00:00' vkstopx < /dev/null > /dev/null
expect_state 03-03-2026 29730 6270 1:44:30 1
expect_list ''

# the next morning, interactively: vkstart begins with "b"
WORK=$elsewhere
tmux_start faketime '2026-03-04 09:00:00' vkstart
tmux_wait_for "BEGINN"
tmux_keys b
[ "$(tmux_wait_exit)" = 0 ] || fail "vkstart did not end with 0"
STEP="vkstart b"
expect_state 03-04-2026 32400 0 1:44:30 1
expect_list '03.03.2026\r\n01:44:30\r\n 1 \r\n'
tmux -L "$TMUX_SOCK" kill-server

# the service's own commands end this session and record the next day's
unit=$PREFIX/lib/systemd/user/velkor-session.service
run_unit() {
  cmd=$(sed -n "s/^$2=//p" "$unit")
  (cd / && env -i HOME="$HOME" PATH=/usr/bin:/bin faketime "$1" $cmd < /dev/null > "$ROOT/out" 2>&1) ||
    fail "$2 failed: $(cat "$ROOT/out")"
}
run_unit '2026-03-04 09:30:00' ExecStop
STEP="ExecStop"
expect_state 03-04-2026 32400 1800 2:14:30 1
run_unit '2026-03-05 08:00:00' ExecStart
run_unit '2026-03-05 12:00:00' ExecStop
STEP="a day of the service"
expect_state 03-05-2026 28800 14400 6:14:30 1
expect_list '03.03.2026\r\n01:44:30\r\n 1 \r\n04.03.2026\r\n00:30:00\r\n 1 \r\n'

[ -z "$(ls -A "$elsewhere")" ] || fail "files landed in the directory the commands were typed in: $(ls -A "$elsewhere")"
echo ok
