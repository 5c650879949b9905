#!/usr/bin/env bash
# The command line of the five programs: --help and --version print and end
# with 0, any argument a program does not take is refused with one line on
# standard error and exit 2; none of them touches a file of the working
# directory (not even a time stamp), with or without a terminal.
. "$VK_SOURCE/tests/lib.sh"
# faketime is preloaded ahead of the sanitizer runtime of the debug build
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
new_workdir
write_state 03-03-1994 29730 3720 123:04:05 2
printf '02.03.1994\r\n05:00:00\r\n 3 \r\n' > "$WORK/VKLISTE.DAX"
# a date the programs would turn into a new day entry, were they to run
FAKE="faketime -f '1994-03-04 11:00:00'"
# names, inodes, sizes, times and contents; the directory's own time shows a
# file made and removed again (listed apart: the parent's link count, which
# other tests change, would set the column widths)
snapshot() { (cd "$WORK" && ls -ldi --time-style=full-iso . && ls -lAi --time-style=full-iso && sha256sum -- *); }
before=$(snapshot)
prog() { case $1 in velkors) echo "$VK_BIN/main/velkors" ;; *) echo "$VK_BIN/session/$1" ;; esac; }

# program | arguments | exit status | standard output | standard error
# (out/err: "help" = the usage text, "version" = the version line, "" = nothing,
#  "refuse ARG" = the one refusal line naming ARG, "term" = velkors' no-terminal line)
cases='
vkstart  |--help              |0|help   |
vkstartx |--help              |0|help   |
vkstop   |--help              |0|help   |
vkstopx  |--help              |0|help   |
velkors  |--help              |0|help   |
vkstart  |--version           |0|version|
vkstartx |--version           |0|version|
vkstop   |--version           |0|version|
vkstopx  |--version           |0|version|
velkors  |--version           |0|version|
vkstartx |--help x            |0|help   |
velkors  |/NOHI --version     |0|version|
vkstart  |-h                  |2|       |refuse -h
vkstartx |--Help              |2|       |refuse --Help
vkstop   |/NOHI               |2|       |refuse /NOHI
vkstopx  |x --help            |2|       |refuse x
velkors  |/NOHI /x            |2|       |refuse /x
velkors  |-b                  |2|       |refuse -b
velkors  |/NOHIX              |2|       |refuse /NOHIX
velkors  |/nohi /b            |1|       |term
velkors  |/b/NoHi             |1|       |term
'
while IFS='|' read -r name args status out err; do
  name=$(echo $name); [ -n "$name" ] || continue
  args=$(echo $args); out=$(echo $out); err=$(echo $err)
  # no terminal: standard input and output are no tty
  set +e
  (cd "$WORK" && eval "$FAKE $(prog "$name") $args" < /dev/null > "$WORK/../out.$$" 2> "$WORK/../err.$$")
  got=$?
  set -e
  o=$(cat "$WORK/../out.$$"); e=$(cat "$WORK/../err.$$"); rm -f "$WORK/../out.$$" "$WORK/../err.$$"
  what="$name $args"
  [ "$got" = "$status" ] || fail "$what: exit status $got, not $status (stderr: $e)"
  case $out in
    help)
      echo "$o" | head -1 | grep -q "^Aufruf: $name " ||
        fail "$what: usage text does not begin with the call: $o"
      for word in Optionen --help --version Dateien VKDATEN.DAX Rückgabewert: "  0  " "  1  " "  2  "; do
        echo "$o" | grep -qF -- "$word" || fail "$what: usage text lacks \"$word\""
      done ;;
    version) [ "$o" = "$name (VEL-KOR) 2.0.0, Lizenz: MIT" ] || fail "$what: version line '$o'" ;;
    "") [ -z "$o" ] || fail "$what: standard output '$o'" ;;
  esac
  case $err in
    refuse*)
      [ "$e" = "$name: unbekanntes Argument „${err#refuse }“ (Hilfe: $name --help)" ] || fail "$what: refusal '$e'" ;;
    term) [ "$e" = "velkors: braucht ein Terminal (Standardeingabe und -ausgabe)." ] || fail "$what: '$e'" ;;
    "") [ -z "$e" ] || fail "$what: standard error '$e'" ;;
  esac
  [ "$(snapshot)" = "$before" ] || fail "$what changed the working directory: $(diff <(echo "$before") <(snapshot))"
done <<< "$cases"

# in a terminal the two programs that draw and wait draw nothing for a
# refused argument: the line, the status, and no prompt or title
for what in "vkstart --bogus" "velkors /NOHI /bogus"; do
  tmux_run "$FAKE $(prog "${what%% *}") ${what#* }"
  [ "$(tmux_wait_status)" = 2 ] || { tmux_screen >&2; fail "$what in a terminal: exit status"; }
  screen=$(tmux_screen)
  echo "$screen" | grep -q "unbekanntes Argument" || fail "$what in a terminal: no refusal line: $screen"
  [ "$(echo "$screen" | grep -c .)" = 1 ] || fail "$what in a terminal drew more than the line: $screen"
  tmux -L "$TMUX_SOCK" kill-server
done
rm -f "$WORK/.exit"
# the test's own exit-status file came and went: the directory's time is not compared
[ "$(snapshot | grep -v ' \.$')" = "$(echo "$before" | grep -v ' \.$')" ] || fail "the terminal runs changed the working directory"
echo ok
