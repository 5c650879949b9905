#!/usr/bin/env bash
# Session end without a terminal (as from a logout script): the two worked
# days, byte for byte, and the fatal reports that write nothing.
. "$VK_SOURCE/tests/lib.sh"
S=$VK_BIN/session
ERR=$(mktemp)
at_exit 'rm -f "$ERR"'
# a fresh directory per case; the one before goes
fresh() { [ -n "${WORK:-}" ] && rm -rf "$WORK"; new_workdir; }

expect_file() {  # name, expected bytes (printf format)
  local want
  want=$(printf "$2" | od -c)
  [ "$(od -c < "$WORK/$1")" = "$want" ] || { od -c "$WORK/$1" >&2; fail "$1 is not as expected"; }
}

# same day: the session is added to the day and the total; no day is closed
fresh
write_state 03-03-1994 29730 3720 123:04:05 2
(cd "$WORK" && faketime -f '@1994-03-03 10:00:00' "$S/vkstopx" </dev/null >/dev/null) || fail "vkstopx failed"
expect_file VKDATEN.DAX '03-03-1994\r\n 29730 \r\n 9990 \r\n124:48:35\r\n 2 \r\n'
ls "$WORK" | grep -qi '^vkliste.dax$' && fail "a day list was written on the same day"

# over midnight: the day list gets the old day, the record starts the new one
fresh
write_state 03-03-1994 29730 3720 123:04:05 2
(cd "$WORK" && faketime -f '@1994-03-04 00:30:00' "$S/vkstopx" </dev/null >/dev/null) || fail "vkstopx failed"
expect_file VKDATEN.DAX '03-04-1994\r\n 0 \r\n 1800 \r\n139:18:35\r\n 1 \r\n'
expect_file vkliste.dax '03.03.1994\r\n16:46:30\r\n 2 \r\n'

# the next start on that day appends nothing and counts a second session,
# also when the state file is spelled in lower case
mv "$WORK/VKDATEN.DAX" "$WORK/vkdaten.dax"
(cd "$WORK" && faketime -f '@1994-03-04 08:00:00' "$S/vkstartx" </dev/null >/dev/null) || fail "vkstartx failed"
expect_file vkdaten.dax '03-04-1994\r\n 28800 \r\n 1800 \r\n139:18:35\r\n 2 \r\n'
expect_file vkliste.dax '03.03.1994\r\n16:46:30\r\n 2 \r\n'
[ "$(ls "$WORK" | grep -ciE '^vk(daten|liste)\.dax$')" = 2 ] || fail "a second spelling of a file appeared"

# damaged or missing state files: the report names error and file, nothing is written
report_case() {  # state bytes (or "-" for none), expected error text
  for prog in vkstartx vkstopx; do
    fresh
    [ "$1" = - ] || printf "$1" > "$WORK/VKDATEN.DAX"
    local before after rc=0
    before=$(cd "$WORK" && ls -l --time-style=+%s.%N && cat ./* 2>/dev/null | md5sum)
    (cd "$WORK" && faketime -f '@1994-03-04 00:30:00' "$S/$prog" </dev/null >/dev/null 2>"$ERR") || rc=$?
    after=$(cd "$WORK" && ls -l --time-style=+%s.%N && cat ./* 2>/dev/null | md5sum)
    local err; err=$(cat "$ERR")
    [ "$rc" -ne 0 ] || fail "$prog: exit 0 with a bad state file ($2)"
    case "$err" in *"$2"*VKDATEN.DAX*) ;; *) fail "$prog: report '$err' does not name '$2' and the file" ;; esac
    [ "$before" = "$after" ] || fail "$prog: files changed after '$2'"
  done
}
report_case - "Datei nicht gefunden"
report_case '03-03-1994\r\n 29730 \r\n 3720 \r\n123:04:05\r\n' "Eingabe nach Dateiende"
report_case '' "Eingabe nach Dateiende"
report_case '03-03-1994\r\n 29730 \r\n 37x0 \r\n123:04:05\r\n 2 \r\n' "Ungültiger Dateiinhalt"
report_case '03-03-1994\r\n 29730 \r\n 3720 \r\nkaputt\r\n 2 \r\n' "Ungültiger Dateiinhalt"

# the programs that need a key refuse to run without a terminal
for prog in vkstart vkstop; do
  fresh
  write_state 03-03-1994 29730 3720 123:04:05 2
  before=$(od -c "$WORK/VKDATEN.DAX")
  rc=0; err=$(cd "$WORK" && "$S/$prog" </dev/null 2>&1 >/dev/null) || rc=$?
  [ "$rc" -ne 0 ] || fail "$prog ran without a terminal"
  case "$err" in *Terminal*) ;; *) fail "$prog: no word of the terminal: $err" ;; esac
  [ "$before" = "$(od -c "$WORK/VKDATEN.DAX")" ] || fail "$prog changed the state file"
  [ "$(ls "$WORK" | grep -ci 'vkliste')" = 0 ] || fail "$prog wrote a day list"
done
echo ok
