#!/usr/bin/env bash
# The metrics file through its life, with the real programs behind an
# installed prefix, on the file and as Debian's node exporter serves it:
# velkor-setup --metrics writes it at once (a session begun), a second
# setting moves it, --metrics none and --hook none take it away. And
# velkor-setup --status: hook, working directory, keeper and its logins,
# metrics file and session.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
. "$VK_SOURCE/tests/prom_lib.sh"
install_prefix
NODE_PID=""
at_exit '[ -z "$NODE_PID" ] || kill "$NODE_PID" 2>/dev/null; stop_keeper "$WORKDIR"; rm -rf "$ROOT"'
mkdir "$ROOT/tf" "$ROOT/tf2"
start_node_exporter "$ROOT/tf" "$ROOT/node.log"

# status lines: the whole output, one line per fact
status_is() {  # expected lines, what
  local got
  got=$(velkor-setup --status) || fail "$2: --status failed"
  [ "$got" = "$1" ] || fail "$2: --status said
$got
expected
$1"
}
serves() {  # value of velkor_session_running the exporter serves ("" for none), what
  local got
  got=$(get "$NODE_URL" | sed -n 's/^velkor_session_running //p')
  [ "$got" = "$1" ] || fail "$2: the node exporter serves velkor_session_running [$got], expected [$1]"
}

# before any set-up: nothing made, the launcher says what to do
status_is "Haken: keiner
Arbeitsverzeichnis: $WORKDIR (fehlt; velkor-setup richtet es ein)
Hüter: keiner
Kennzahlendatei: keine
Ruheminuten: 5 (Vorgabe)
Sitzung: keine" "no set-up"
[ -z "$(ls -A "$HOME")" ] || fail "--status touched the home directory: $(ls -A "$HOME")"
out=$(velkor status 2>&1) && fail "velkor ran without a working directory"
[ "$out" = "velkor: kein Arbeitsverzeichnis $WORKDIR; zuerst velkor-setup aufrufen" ] || fail "velkor's hint: $out"
velkor --dir "$ROOT" status > /dev/null 2>&1 && fail "velkor read a directory without a state file"
serves "" "before the set-up"

# set: the file is there at once and shows the session the set-up began
velkor-setup --hook shell --metrics "$ROOT/tf" > "$ROOT/out" || fail "set-up: $(cat "$ROOT/out")"
grep -qx 'velkor_session_running 1' "$ROOT/tf/velkor.prom" || fail "metrics file after the set-up: $(cat "$ROOT/tf/velkor.prom")"
serves 1 "after the set-up"
session=$(velkor status)
case $session in Aktuell:*) ;; *) fail "no session after the set-up: $session" ;; esac
# (the session's seconds tick on: the last line by its shape)
velkor-setup --status > "$ROOT/status" || fail "--status failed"
keeper="Hüter: läuft (Prozess $(keeper_pid "$WORKDIR"), Anmeldungen der Haken)
Anmeldung: Prozess $$"
[ "$(head -5 "$ROOT/status")" = "Haken: shell ($HOME/.profile)
Arbeitsverzeichnis: $WORKDIR
$keeper
Kennzahlendatei: $ROOT/tf/velkor.prom" ] || fail "status with the shell hook: $(cat "$ROOT/status")"
grep -qx 'Sitzung: läuft (Aktuell: [0-9:]*  Heute: .*)' "$ROOT/status" || fail "status of the running session: $(cat "$ROOT/status")"

# refresh: the session ends (by hand, the keeper lets it go); setting the
# same directory again writes the file now
vkstopx < /dev/null || fail "vkstopx"
velkor-setup --metrics "$ROOT/tf" > /dev/null || fail "--metrics again"
serves 0 "after the session's end"
case $(velkor-setup --status | tail -1) in "Sitzung: keine (Keine Sitzung"*) ;; *) fail "status after the end: $(velkor-setup --status)" ;; esac

# another directory: the old file goes (it would say the same for ever)
velkor-setup --metrics "$ROOT/tf2" > /dev/null || fail "--metrics elsewhere"
[ ! -e "$ROOT/tf/velkor.prom" ] && [ -f "$ROOT/tf2/velkor.prom" ] || fail "the file did not move: $(ls "$ROOT/tf" "$ROOT/tf2")"
serves "" "after the move"

# --metrics none and --hook none remove the file; the keeper keeps the
# login it has until it ends
velkor-setup --metrics none > /dev/null || fail "--metrics none"
[ -z "$(ls -A "$ROOT/tf2")" ] || fail "--metrics none left $(ls -A "$ROOT/tf2")"
[ "$(velkor-setup --status | sed -n 5p)" = "Kennzahlendatei: keine" ] || fail "status after --metrics none"
velkor-setup --metrics "$ROOT/tf" > /dev/null || fail "--metrics back"
serves 0 "set again"
velkor-setup --hook none > /dev/null || fail "--hook none"
[ -z "$(ls -A "$ROOT/tf")" ] || fail "--hook none left $(ls -A "$ROOT/tf")"
serves "" "after --hook none"
status_is "Haken: keiner
Arbeitsverzeichnis: $WORKDIR
$keeper
Kennzahlendatei: keine
Ruheminuten: 5 (Vorgabe)
Sitzung: keine ($(velkor status))" "no hook"

# a directory that cannot take the file: refused, no setting made
if [ "$(id -u)" != 0 ]; then
  chmod 500 "$ROOT/tf2"
  velkor-setup --metrics "$ROOT/tf2" > /dev/null 2>&1 && fail "--metrics into a read-only directory"
  [ ! -e "$WORKDIR/.metrics" ] || fail "a failed --metrics left a setting"
  chmod 700 "$ROOT/tf2"
fi

# the systemd hook as the status names it
fake_systemctl
velkor-setup --hook systemd > /dev/null || fail "--hook systemd"
[ "$(velkor-setup --status | head -1)" = "Haken: systemd (velkor-session.service)" ] || fail "status with systemd: $(velkor-setup --status)"
velkor-setup --status --hook shell > /dev/null 2>&1 && fail "--status with another option"
grep -q 'level=error' "$ROOT/node.log" && fail "the node exporter reported an error: $(grep 'level=error' "$ROOT/node.log")"
echo ok
