#!/usr/bin/env bash
# velkor-setup --idle: the idle minutes of the active time as a command,
# kept in vkruhe.dax as the watcher reads it; --status shows them. Wrong
# values are refused with nothing touched; the file's mode and its existing
# spelling are kept.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
install_prefix
umask 022
setup() { "$PREFIX/bin/velkor-setup" "$@" < /dev/null; }
status_idle() { setup --status | sed -n 's/^Ruheminuten: //p'; }

[ "$(status_idle)" = "5 (Vorgabe)" ] || fail "before the set-up: $(status_idle)"
# refused before anything is made: exit 2, one line
for value in 0 1441 00000 -5 10x "" " 10" 99999; do
  rc=0
  setup --hook shell --idle "$value" > "$ROOT/out" 2> "$ROOT/err" || rc=$?
  [ $rc = 2 ] && [ ! -s "$ROOT/out" ] && [ "$(wc -l < "$ROOT/err")" = 1 ] || fail "--idle '$value': $rc $(cat "$ROOT/out" "$ROOT/err")"
  [ -z "$(ls -A "$HOME")" ] || fail "--idle '$value' touched the home directory"
done
for args in "--status --idle 10" "--hook none --idle 10"; do
  rc=0; setup $args > /dev/null 2>&1 || rc=$?
  [ $rc = 2 ] || fail "$args: exit $rc"
done

# with the set-up: the file as the data files write a number
setup --hook shell --idle 010 > "$ROOT/out" || fail "--idle 010: $(cat "$ROOT/out")"
grep -q "^velkor-setup: Ruheminuten der aktiven Zeit: 10 " "$ROOT/out" || fail "no word on the minutes: $(cat "$ROOT/out")"
cmp -s "$WORKDIR/vkruhe.dax" <(printf ' 10 \r\n') || fail "vkruhe.dax: $(od -c "$WORKDIR/vkruhe.dax")"
[ "$(status_idle)" = 10 ] || fail "--status: $(status_idle)"
# the bounds; the mode of the file stays; the other words of --status stay as they were
chmod 600 "$WORKDIR/vkruhe.dax"
for value in 1 1440; do
  setup --idle="$value" > /dev/null || fail "--idle=$value"
  [ "$(status_idle)" = "$value" ] || fail "--idle=$value: --status says $(status_idle)"
done
[ "$(stat -c %a "$WORKDIR/vkruhe.dax")" = 600 ] || fail "the mode of vkruhe.dax was not kept"
setup --status | grep -q '^Haken: shell ' || fail "--status lost the hook: $(setup --status)"

# a file of another spelling is the one the programs read: it is the one written
rm "$WORKDIR/vkruhe.dax"
printf ' 7 \r\n' > "$WORKDIR/VKRUHE.DAX"
[ "$(status_idle)" = 7 ] || fail "VKRUHE.DAX: --status says $(status_idle)"
setup --idle 20 > /dev/null || fail "--idle 20 over VKRUHE.DAX"
[ ! -e "$WORKDIR/vkruhe.dax" ] && [ "$(cat "$WORKDIR/VKRUHE.DAX")" = $' 20 \r' ] || fail "VKRUHE.DAX not the one written"
# a setting alone after --hook none changes that setting only: no hook
# comes back, no session begins, the profile stays as it is
setup --hook none > /dev/null || fail "--hook none"
profile=$(cat "$HOME"/.bash_profile "$HOME"/.profile 2> /dev/null || :)
state=$(cat "$WORKDIR/VKDATEN.DAX")
setup --idle 30 > "$ROOT/out" || fail "--idle 30 without a hook: $(cat "$ROOT/out")"
[ "$(cat "$WORKDIR/VKRUHE.DAX")" = $' 30 \r' ] || fail "--idle 30 without a hook: not written"
setup --status | grep -qx 'Haken: keiner' || fail "--idle put a hook back: $(setup --status)"
[ "$(cat "$HOME"/.bash_profile "$HOME"/.profile 2> /dev/null || :)" = "$profile" ] || fail "--idle changed the profile"
[ "$(cat "$WORKDIR/VKDATEN.DAX")" = "$state" ] || fail "--idle began a session"
# what the watcher would not take, --status does not show as taken
printf 'zehn\r\n' > "$WORKDIR/VKRUHE.DAX"
case $(status_idle) in "5 ($WORKDIR/VKRUHE.DAX enthält keine Minutenzahl von 1 bis 1440)") ;; *) fail "a bad file: $(status_idle)" ;; esac
echo ok
