#!/usr/bin/env bash
# The session programs on the files a real machine produces: a long day, two
# spellings of the day list, a list from DOS, a day closed twice by two
# kinds of program, special files, a symbolic link, a read-only state file,
# leftovers of a killed program. Each case checks the exit status and the
# exact bytes of both files.
. "$VK_SOURCE/tests/lib.sh"
S=$VK_BIN/session
# a sanitizer build: the fake clock's library is preloaded before its runtime
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
ERR=$(mktemp)
at_exit 'rm -f "$ERR"'
fresh() { [ -n "${WORK:-}" ] && rm -rf "$WORK"; new_workdir; }

# Bytes as od shows them; "-" for a file that must not exist.
bytes_of() { if [ -e "$1" ] || [ -L "$1" ]; then od -An -c < "$1"; else echo -; fi; }
want_bytes() { if [ "$1" = - ]; then echo -; else printf "$1" | od -An -c; fi; }

ST='03-03-1994\r\n 29730 \r\n 3720 \r\n123:04:05\r\n 2 \r\n'    # the worked example's record
D2='02.03.1994\r\n07:00:00\r\n 3 \r\n'                           # a day listed before
D3='03.03.1994\r\n16:46:30\r\n 2 \r\n'                           # 03.03. closed by vkstopx at 00:30
D3S='03.03.1994\r\n01:02:00\r\n 2 \r\n'                          # 03.03. closed by vkstartx
STOP='03-04-1994\r\n 0 \r\n 1800 \r\n139:18:35\r\n 1 \r\n'       # vkstopx at 00:30 on the 4th
START='03-04-1994\r\n 28800 \r\n 0 \r\n123:04:05\r\n 1 \r\n'     # vkstartx at 08:00 on the 4th
# 01.03. 22:00 to 05.03. 02:00 as vkstopx lists it
DAYS='01.03.1994\r\n02:00:00\r\n 1 \r\n02.03.1994\r\n24:00:00\r\n 1 \r\n03.03.1994\r\n24:00:00\r\n 1 \r\n04.03.1994\r\n24:00:00\r\n 1 \r\n'
L=VKLISTE.DAX

# name | program | fake time | state before | list before (in $L) | set-up in $WORK |
# exit status | state after | list after (in $L) | check in $WORK | stderr has
# ("-": no file before; no list after; a state file after that the check looks at)
cases=(
  "115 hours on one day|vkstopx|1994-03-05 01:00:00|03-05-1994\r\n 0 \r\n 414000 \r\n115:00:00\r\n 1 \r\n|-||0|03-05-1994\r\n 0 \r\n 417600 \r\n116:00:00\r\n 1 \r\n|-||"
  "two spellings: the end uses VKLISTE.DAX|vkstopx|1994-03-04 00:30:00|$ST|$D2|printf 'x\r\n' > vkliste.dax|0|$STOP|$D2$D3|[ \"\$(cat vkliste.dax)\" = \$'x\r' ]|"
  "two spellings: the start uses VKLISTE.DAX|vkstartx|1994-03-04 08:00:00|$ST|$D2|printf 'x\r\n' > vkliste.dax|0|$START|$D2$D3S|[ \"\$(cat vkliste.dax)\" = \$'x\r' ]|"
  "a list ending in Ctrl-Z|vkstopx|1994-03-04 00:30:00|$ST|$D2\032||0|$STOP|$D2$D3||"
  "a list ending in many Ctrl-Z|vkstartx|1994-03-04 08:00:00|$ST|$D2\032\032\032\032||0|$START|$D2$D3S||"
  "a last line without CR LF|vkstopx|1994-03-04 00:30:00|$ST|02.03.1994\r\n07:00:00\r\n 3 ||0|$STOP|$D2$D3||"
  "a last line without LF|vkstopx|1994-03-04 00:30:00|$ST|02.03.1994\r\n07:00:00\r\n 3 \r||0|$STOP|$D2$D3||"
  "day listed by a killed end, then a start|vkstartx|1994-03-04 08:00:00|$ST|$D2$D3||0|03-04-1994\r\n 28800 \r\n 0 \r\n138:48:35\r\n 1 \r\n|$D2$D3||"
  "day listed by a killed start, then an end|vkstopx|1994-03-04 00:30:00|$ST|$D2$D3S||0|03-04-1994\r\n 0 \r\n 1800 \r\n123:34:05\r\n 1 \r\n|$D2$D3S||"
  "days listed by a killed end, then a start|vkstartx|1994-03-05 08:00:00|03-01-1994\r\n 79200 \r\n 0 \r\n0:00:00\r\n 1 \r\n|$DAYS||0|03-05-1994\r\n 28800 \r\n 0 \r\n74:00:00\r\n 1 \r\n|$DAYS||"
  "state file a FIFO|vkstopx|1994-03-04 00:30:00|-|$D2|mkfifo VKDATEN.DAX|1|-|$D2|[ -p VKDATEN.DAX ]|Fehler beim Zugriff"
  "day list a FIFO|vkstartx|1994-03-04 08:00:00|$ST|-|mkfifo $L|1|$ST|-|[ -p $L ]|Fehler beim Zugriff"
  "state file a directory|vkstartx|1994-03-04 08:00:00|-|$D2|mkdir VKDATEN.DAX|1|-|$D2|[ -d VKDATEN.DAX ]|Fehler beim Zugriff"
  "state file a link|vkstopx|1994-03-04 00:30:00|-|$D2|mkdir real && printf '$ST' > real/state && ln -s real/state VKDATEN.DAX|0|-|$D2$D3|[ -L VKDATEN.DAX ] && [ \"\$(ls -A real)\" = state ] && cmp -s real/state <(printf '$STOP')|"
  "state file read-only|vkstopx|1994-03-04 00:30:00|$ST|$D2|chmod 444 VKDATEN.DAX|1|$ST|$D2||Zugriff verweigert"
  "day list read-only|vkstopx|1994-03-04 00:30:00|$ST|$D2|chmod 444 $L|1|$ST|$D2||Zugriff verweigert"
  "leftovers of a killed program|vkstartx|1994-03-04 08:00:00|$ST|$D2|printf 'half' > .VKDATEN.DAX.Ab3xYz && touch .VKDATEN.DAX.other && printf 'half' > .VKLAUF.DAX.Cd4eFg && touch .VKLAUF.DAX.other|0|$START|$D2$D3S|[ -e .VKDATEN.DAX.other ] && [ ! -e .VKDATEN.DAX.Ab3xYz ] && [ -e .VKLAUF.DAX.other ] && [ ! -e .VKLAUF.DAX.Cd4eFg ]|"
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r name prog when state list setup rc_want state_want list_want check err_want <<<"$row"
  fresh
  [ "$state" = - ] || printf "$state" > "$WORK/VKDATEN.DAX"
  [ "$list" = - ] || printf "$list" > "$WORK/$L"
  [ -z "$setup" ] || (cd "$WORK" && eval "$setup") || fail "$name: set-up failed"
  rc=0
  # a program that blocks on a special file would hang here: timeout ends it
  (cd "$WORK" && timeout 10 faketime -f "@$when" "$S/$prog" </dev/null >/dev/null 2>"$ERR") || rc=$?
  problem=
  [ "$rc" = "$rc_want" ] || problem+=" exit status $rc, not $rc_want;"
  if [ "$state_want" != - ] && [ "$(bytes_of "$WORK/VKDATEN.DAX")" != "$(want_bytes "$state_want")" ]; then
    problem+=" state file: $(bytes_of "$WORK/VKDATEN.DAX");"
  fi
  if [ ! -p "$WORK/$L" ] && [ "$(bytes_of "$WORK/$L")" != "$(want_bytes "$list_want")" ]; then
    problem+=" day list: $(bytes_of "$WORK/$L");"
  fi
  [ -z "$check" ] || (cd "$WORK" && eval "$check") || problem+=" check failed: $check;"
  [ -z "$err_want" ] || grep -qF "$err_want" "$ERR" || problem+=" report '$(cat "$ERR")' lacks '$err_want';"
  [ -z "$(ls -A "$WORK" | grep -E '^\.(VKDATEN|VKLAUF)\.DAX\.......$')" ] || problem+=" a temporary was left behind;"
  if [ -n "$problem" ]; then echo "FAIL: $name:$problem" >&2; failures=$((failures + 1)); fi
done
[ "$failures" = 0 ] || fail "$failures case(s) failed"

# velkors reads what the session programs write: the 115-hour day, and the
# day list by the same rule (its month shows the entry of VKLISTE.DAX only)
export LC_ALL=C.UTF-8
fresh
write_state 03-05-1994 0 414000 115:00:00 1
printf "$D2" > "$WORK/VKLISTE.DAX"
printf '01.03.1994\r\n05:00:00\r\n 9 \r\n' > "$WORK/vkliste.dax"
tmux_start faketime -f '@1994-03-05 10:00:00' "$VK_BIN/main/velkors"
tmux_wait_for "Aktuell:"
tmux_open_current_month "Mar 1994"
screen=$(tmux_screen)
grep -qF "02.03.94   07:00:00" <<<"$screen" || fail "velkors does not show the entry of VKLISTE.DAX: $screen"
grep -qF "01.03.94" <<<"$screen" && fail "velkors shows the entry of the other spelling: $screen"
echo ok
