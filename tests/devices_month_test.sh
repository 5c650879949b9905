# "D" in the month overview against a private print server: the month's
# printout arrives byte for byte; a stopped, a rejecting, a paper-out
# printer and no server at all each give the beep and the warning and print
# nothing; "Druckerwechsel" then makes LPT1 a queue that refuses the job,
# which ends in the error screen.
source "$VK_SOURCE/tests/lib.sh"
source "$VK_SOURCE/tests/devices_cups.sh"
export LC_ALL=C.UTF-8
new_workdir
cups_setup
cups_start
cups_queue text text
cups_queue refuse refuse  # next by name after "text": LPT2
lpadmin -d text
export XDG_RUNTIME_DIR=$WORK HOME=$WORK
cat > "$WORK/.asoundrc" <<CONF
pcm.!default { type file slave.pcm "null" file "$WORK/beep.wav" format "wav" }
CONF

write_state 03-15-1994 36000 0 "10:00:00" 1
printf '%s\r\n' 01.03.1994 01:30:35 ' 2 ' 15.02.1994 03:00:00 ' 1 ' 02.03.1994 00:45:40 ' 12 ' \
  05.03.1993 02:00:00 ' 1 ' 31.03.1994 10:00:00 ' 1 ' > "$WORK/VKLISTE.DAX"
printf 'N\r\n' > "$WORK/vkprint.dax"

tmux_start env CUPS_SERVER="$CUPS_SERVER" XDG_RUNTIME_DIR="$WORK" HOME="$WORK" \
  faketime -f '@1994-03-15 10:00:00' "$VK_BIN/main/velkors"
tmux_wait_for "VERSION 2.0"
tmux_open_current_month "Mar 1994"
# the view without its top line, where the clock runs
view_now() { tmux_screen | sed 1d; }
view=$(view_now)

# a ready printer gets exactly the month
tmux_keys D
for _ in $(seq 600); do [ "$(cups_job_count)" = 1 ] && break; sleep 0.05; done
cups_wait_idle
{
  printf '\r\n Gesamtueberblick: Mar 1994\r\n\r\n'
  printf '   Datum       Zeit      Sitzungen\r\n'
  printf ' ----------------------------------\r\n\r\n'
  printf ' 01.03.94    01:30:35        2\r\n'
  printf ' 02.03.94    00:45:40        12\r\n'
  printf ' 31.03.94    10:00:00        1\r\n'
  printf '\r\n ----------------------------------\r\n\r\n'
  printf '  3 Tage     12:16:15        15\r\n\r\n'
} > "$WORK/expected.txt"
cmp "$WORK/expected.txt" "$CUPS_OUT/text.out" || fail "printout differs: $(od -c "$CUPS_OUT/text.out" | head -30)"
[ ! -e "$WORK/beep.wav" ] || fail "a ready printer beeped"
[ "$(view_now)" = "$view" ] || fail "the view changed after printing"

# each not-ready printer: warning, beep, nothing printed, the view back
not_ready() {
  local what=$1
  rm -f "$WORK/beep.wav"
  tmux_keys d
  tmux_wait_for "ACHTUNG! DER DRUCKER IST AUSGESCHALTET ODER KEIN PAPIER VORHANDEN !"
  [ "$(tmux_screen | grep -n 'ACHTUNG! DER DRUCKER' | cut -d: -f1)" = 21 ] || fail "$what: warning not on row 21"
  [ -s "$WORK/beep.wav" ] || fail "$what: no beep"
  [ "$(soxi -D "$WORK/beep.wav" | awk '{ printf "%d", $1 * 1000 + 0.5 }')" = 125 ] || fail "$what: beep length"
  tmux_keys Space
  local i=0
  until [ "$(view_now)" = "$view" ]; do
    i=$((i + 1)); [ "$i" -gt 50 ] && { tmux_screen >&2; fail "$what: view not restored"; }
    sleep 0.1
  done
  [ "$(cups_job_count)" = 1 ] || fail "$what: something was printed"
}

cupsdisable text
not_ready "stopped queue"
cupsenable text
cupsreject text
not_ready "rejecting queue"
cupsaccept text
cups_set_reason text media-empty-error
not_ready "paper out"
cups_stop
not_ready "no server"
cups_clear_reasons  # starts the server again

# the port swap: box and texts, then LPT1 is the refusing queue
tmux_keys Escape
tmux_wait_for "VERSION 2.0"
tmux_keys M-s
tmux_wait_for "Druckerwechsel"
sleep 0.3
tmux_keys Enter
tmux_wait_for "DRUCKERKANÄLE LPT1 UND LPT2 VERTAUSCHT."
screen=$(tmux_screen)
grep -qF "ACHTUNG!!! BEI JEDEM AUFRUF WERDEN DIE" <<<"$screen" || fail "swap box: $screen"
grep -qF "(MAUS)TASTE DRÜCKEN" <<<"$screen" || fail "swap box: $screen"
grep -q "^LPT1 0278 refuse" "$WORK/velkor-lpt" || fail "ports not swapped: $(cat "$WORK/velkor-lpt")"
tmux_keys Space
tmux_wait_for "VERSION 2.0"
tmux_open_current_month "Mar 1994"
tmux_keys D
tmux_wait_for "INTERNER FEHLER:  4"
tmux_screen | grep -qF "DOS-FEHLER:  25" || fail "refused job: $(tmux_screen)"
tmux_wait_exit >/dev/null
[ "$(cups_job_count)" = 1 ] || fail "the refused job was kept"
echo "month printout ok"
