# The printer ports against a private print server: the default ports, the
# swap kept for the next program, and the error codes of a refused job and
# of a server that is gone.
source "$VK_SOURCE/tests/lib.sh"
source "$VK_SOURCE/tests/devices_cups.sh"
new_workdir
cups_setup
cups_start
cups_queue text text
cups_queue raw raw
cups_queue refuse refuse
lpadmin -d text
export XDG_RUNTIME_DIR=$WORK HOME=$WORK
PROBE=$VK_BIN/tests/devices_printer_probe

expect() {  # what expected command...
  local what=$1 want=$2; shift 2
  local got
  got=$("$@")
  [ "$got" = "$want" ] || fail "$what: got '$got', expected '$want'"
}

# the default and the next queue by name (wrapping round)
expect "default ports" "$(printf '0378 text\n0278 raw')" "$PROBE" ports
expect "raw queue takes codes" 0 "$PROBE" raw 1
expect "raw queue takes codes" 1 "$PROBE" raw 2
"$PROBE" swap
expect "swapped for the next program" "$(printf '0278 raw\n0378 text')" "$PROBE" ports
"$PROBE" swap
expect "swapped back" "$(printf '0378 text\n0278 raw')" "$PROBE" ports

# the text queue gets UTF-8; a refused job is a device fault
expect "job sent" "-1 0" sh -c "printf 'A\204B\r\n' | '$PROBE' print 1"
cups_wait_idle
[ "$(od -An -tx1 "$CUPS_OUT/text.out" | tr -d ' \n')" = "41c3a4420d0a" ] || fail "text queue got $(od -c "$CUPS_OUT/text.out")"
printf 'LPT1 0378 refuse\nLPT2 0000 \n' > "$WORK/velkor-lpt"
expect "refusing queue looks ready" -1 "$PROBE" ready 1
expect "refused job" "0 25" sh -c "echo x | '$PROBE' print 1"
[ ! -e "$CUPS_OUT/refuse.out" ] || fail "the refusing queue printed"

# the server gone: not ready, and a job is an I/O error
cups_stop
expect "no server" 0 "$PROBE" ready 1
expect "no server" "0 57" sh -c "echo x | '$PROBE' print 1"
echo "ports ok"
