#!/usr/bin/env bash
# Day lists from DOS with an end-of-file mark (Ctrl-Z) inside: followed by
# CR LF, by NUL padding, by an entry (appended behind a trailing mark by the
# first build), or cutting an entry. Each is mended before a session start
# appends the day it closes, and by `velkor repair` alone: the exact bytes
# after each, what is said (once, on stderr and to the system journal), and
# the reports showing every day; a correction keeps the day behind the mark.
. "$VK_SOURCE/tests/lib.sh"
export LC_ALL=C.UTF-8
# faketime is preloaded ahead of the sanitizer runtime of the debug build
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
V=$VK_BIN/cli/velkor
new_workdir
FIXTURES=$(mktemp -d)
trap 'rm -rf "$WORK" "$FIXTURES"; [ -n "${TMUX_SOCK:-}" ] && tmux -L "$TMUX_SOCK" kill-server 2>/dev/null || true' EXIT
# the system journal stands in as a file
mkdir "$FIXTURES/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' "$FIXTURES/journal" > "$FIXTURES/bin/logger"
chmod +x "$FIXTURES/bin/logger"
export PATH="$FIXTURES/bin:$PATH"

d3=$'03.03.1994\r\n16:46:30\r\n 2 \r\n'
d4=$'04.03.1994\r\n00:30:00\r\n 1 \r\n'
d5=$'05.03.1994\r\n02:00:00\r\n 1 \r\n'
nuls=$(printf '%0200d' 0 | tr 0 '\0' | od -An -v -tx1 | tr -d ' \n')
hex() { od -An -v -tx1 | tr -d ' \n'; }
fromhex() { /usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(bytes.fromhex(sys.argv[1]))' "$1"; }
dos() { printf '%s' "$1" | hex; }

# a list from DOS that ends in its mark is read to its end by velkor report
printf '%s%s\x1a' "$d3" "$d4" > "$WORK/VKLISTE.DAX"
write_state 03-05-1994 28800 7200 20:00:00 1
days=$(faketime -f '@1994-03-06 10:00:00' "$V" --dir "$WORK" report --month 1994-03 --format csv | cut -d, -f1 | tr '\n' ' ') ||
  fail "a list ending in its mark: report failed"
[ "$days" = "date 1994-03-03 1994-03-04 1994-03-05 " ] || fail "a list ending in its mark: $days"

# name | the list as found (hex) | after repair (hex) | what repair says; the append adds 05.03.
while IFS='|' read -r name before repaired said; do
  fromhex "$before" > "$FIXTURES/list"
  # a session start on the 6th closes the 5th (two hours, one session)
  rm -f "$WORK/VKLAUF.DAX" "$FIXTURES/journal"
  write_state 03-05-1994 28800 7200 20:00:00 1
  cp "$FIXTURES/list" "$WORK/VKLISTE.DAX"
  err=$(cd "$WORK" && faketime -f '@1994-03-06 09:00:00' "$VK_BIN/session/vkstartx" </dev/null 2>&1 >/dev/null) ||
    fail "$name: vkstartx: $err"
  [ "$(hex < "$WORK/VKLISTE.DAX")" = "$repaired$(dos "$d5")" ] ||
    fail "$name: after the append: $(od -c "$WORK/VKLISTE.DAX")"
  case $said in
    *verbarg*) want=$said ;;
    *) want="" ;;
  esac
  [ "$err" = "$want" ] || fail "$name: vkstartx said: $err"
  [ "$(cat "$FIXTURES/journal" 2>/dev/null)" = "${want:+-t velkor -- $want}" ] ||
    fail "$name: to the system journal: $(cat "$FIXTURES/journal" 2>/dev/null)"
  err=$(cd "$WORK" && faketime -f '@1994-03-06 10:00:00' "$VK_BIN/session/vkstopx" </dev/null 2>&1 >/dev/null) ||
    fail "$name: vkstopx: $err"
  [ -z "$err" ] || fail "$name: said twice: $err"
  days=$(faketime -f '@1994-03-06 10:00:00' "$V" --dir "$WORK" report --month 1994-03 --format csv | cut -d, -f1,3 | tr '\n' ' ')
  [ "$days" = "date,sessions 1994-03-03,2 1994-03-04,1 1994-03-05,1 1994-03-06,1 " ] || fail "$name: report: $days"

  # by hand, on the list as found
  cp "$FIXTURES/list" "$WORK/VKLISTE.DAX"
  out=$("$V" --dir "$WORK" repair) || fail "$name: repair: exit $?"
  [ "$out" = "$said" ] || fail "$name: repair said: $out"
  [ "$(hex < "$WORK/VKLISTE.DAX")" = "$repaired" ] || fail "$name: after repair: $(od -c "$WORK/VKLISTE.DAX")"
  again=$("$V" --dir "$WORK" repair) || fail "$name: repair again: exit $?"
  [ "$again" = "VKLISTE.DAX: kein Dateiende-Zeichen (Strg+Z) vor dem Ende, 2 Einträge; nichts geändert" ] ||
    fail "$name: repair again said: $again"
done <<CASES
mark, CR LF|$(dos "$d3$d4")1a0d0a|$(dos "$d3$d4")|VKLISTE.DAX: hinter dem Dateiende-Zeichen (Strg+Z) nach 54 Bytes nur Füllzeichen (3 Bytes); dort abgeschnitten, 2 Einträge
mark, NUL padding|$(dos "$d3$d4")1a$nuls|$(dos "$d3$d4")|VKLISTE.DAX: hinter dem Dateiende-Zeichen (Strg+Z) nach 54 Bytes nur Füllzeichen (201 Bytes); dort abgeschnitten, 2 Einträge
mark, an entry|$(dos "$d3")1a0d0a$(dos "$d4")|$(dos "$d3$d4")|VKLISTE.DAX: das Dateiende-Zeichen (Strg+Z) nach 27 Bytes verbarg 1 Eintrag; die Liste ist neu geschrieben, 2 Einträge nach Datum
mark cuts an entry|$(dos "$d3")$(dos $'04.03.1994\r\n00:30:00')1a$(dos $'\r\n 1 \r\n')|$(dos "$d3$d4")|VKLISTE.DAX: das Dateiende-Zeichen (Strg+Z) nach 47 Bytes verbarg 1 Eintrag; die Liste ist neu geschrieben, 2 Einträge nach Datum
CASES

# bytes behind the mark that are no entries: repair leaves them, exit 1
printf '%s\x1a\r\nDOS-Text\r\n' "$d3" > "$WORK/VKLISTE.DAX"
before=$(hex < "$WORK/VKLISTE.DAX")
set +e; out=$("$V" --dir "$WORK" repair 2>&1); rc=$?; set -e
[ "$rc" = 1 ] || fail "unreadable: exit $rc"
[ "$out" = "velkor: VKLISTE.DAX: hinter dem Dateiende-Zeichen (Strg+Z) nach 27 Bytes stehen Daten, die keine Einträge sind; die Liste bleibt, wie sie ist" ] ||
  fail "unreadable: $out"
[ "$(hex < "$WORK/VKLISTE.DAX")" = "$before" ] || fail "unreadable: the list changed"
# a session start puts the day it closes in front of such a mark, where the
# reports see it, and keeps the bytes behind the mark as they are
write_state 03-05-1994 28800 7200 20:00:00 1
rm -f "$WORK/VKLAUF.DAX" "$FIXTURES/journal"
err=$(cd "$WORK" && faketime -f '@1994-03-06 09:00:00' "$VK_BIN/session/vkstartx" </dev/null 2>&1 >/dev/null) ||
  fail "unreadable: vkstartx: $err"
[ "$(hex < "$WORK/VKLISTE.DAX")" = "$(dos "$d3$d5")1a$(dos $'\r\nDOS-Text\r\n')" ] ||
  fail "unreadable: after the append: $(od -c "$WORK/VKLISTE.DAX")"
want="VKLISTE.DAX: hinter dem Dateiende-Zeichen (Strg+Z) nach 27 Bytes stehen Daten, die keine Einträge sind; sie bleiben, wie sie sind, neue Einträge stehen vor dem Zeichen"
[ "$err" = "$want" ] || fail "unreadable: vkstartx said: $err"
[ "$(cat "$FIXTURES/journal" 2>/dev/null)" = "-t velkor -- $want" ] || fail "unreadable: to the system journal: $(cat "$FIXTURES/journal" 2>/dev/null)"
days=$(faketime -f '@1994-03-06 10:00:00' "$V" --dir "$WORK" report --month 1994-03 --format csv | cut -d, -f1,3 | tr '\n' ' ')
[ "$days" = "date,sessions 1994-03-03,2 1994-03-05,1 1994-03-06,1 " ] || fail "unreadable: report: $days"
rm "$WORK/VKLISTE.DAX"
[ "$("$V" --dir "$WORK" repair)" = "Keine Tagesliste VKLISTE.DAX; nichts geändert" ] || fail "no list"
[ ! -e "$WORK/VKLISTE.DAX" ] || fail "repair made a list"
set +e; out=$("$V" --dir "$WORK" repair --json 2>&1); rc=$?; set -e
[ "$rc" = 2 ] || fail "repair --json: exit $rc ($out)"

# a correction rewrites the list whole: the day behind the mark is kept, and said so
printf '%s\x1a\r\n%s' "$d3" "$d4" > "$WORK/VKLISTE.DAX"
write_state 03-06-1994 0 0 20:00:00 0
rm -f "$WORK/VKLAUF.DAX"
out=$(faketime -f '@1994-03-06 10:00:00' "$V" --dir "$WORK" set 03.03.1994 01:00:00 1) || fail "set: $out"
[ "$(head -1 <<<"$out")" = "VKLISTE.DAX: das Dateiende-Zeichen (Strg+Z) nach 27 Bytes verbarg 1 Eintrag; die Liste ist neu geschrieben, 2 Einträge nach Datum" ] ||
  fail "set said: $out"
[ "$(hex < "$WORK/VKLISTE.DAX")" = "$(dos $'03.03.1994\r\n01:00:00\r\n 1 \r\n')$(dos "$d4")" ] ||
  fail "set on a list with a hidden day: $(od -c "$WORK/VKLISTE.DAX")"
rm -f "$WORK"/VKKORR*

# the month overview shows the day that stood behind the mark
printf '%s\x1a\r\n%s' "$d3" "$d4" > "$WORK/VKLISTE.DAX"
write_state 03-05-1994 28800 7200 20:00:00 1
(cd "$WORK" && faketime -f '@1994-03-06 09:00:00' "$VK_BIN/session/vkstartx" </dev/null >/dev/null 2>&1) || fail "vkstartx"
tmux_start faketime -f '@1994-03-06 09:00:10' "$VK_BIN/main/velkors"
tmux_wait_for "Aktuell:"
tmux_open_current_month "Mar 1994"
screen=$(tmux_screen)
for row in "03.03.94   16:46:30     2" "04.03.94   00:30:00     1" "05.03.94   02:00:00     1"; do
  grep -qF "$row" <<<"$screen" || fail "month overview lacks $row: $screen"
done
grep -qF " 3 Tage" <<<"$screen" || fail "month overview summary: $screen"
echo ok
