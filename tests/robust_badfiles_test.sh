#!/usr/bin/env bash
# Damaged data files, each with its outcome and never a crash: the session
# programs refuse a bad state file and change nothing; VELKORS shows its
# error screen (code, file index) or copes, as the file deserves.
. "$VK_SOURCE/tests/lib.sh"
export LC_ALL=C.UTF-8
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
new_workdir
cp -r "$WORK" "$WORK.data"
at_exit 'rm -rf "$WORK.data"'
GOOD_STATE='03-15-1994\r\n 36000 \r\n 0 \r\n10:00:00\r\n 1 \r\n'
MB=$(head -c 1048576 /dev/zero | tr '\0' 7)

# the bytes of a bad file, by case name
bad_bytes() {
  case $1 in
    state-empty) ;;
    state-binary) /usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 16)' ;;
    state-1mb-date) printf '%s\r\n 36000 \r\n 0 \r\n10:00:00\r\n 1 \r\n' "03-15-1994$MB" ;;
    state-1mb-total) printf '03-15-1994\r\n 36000 \r\n 0 \r\n%s\r\n 1 \r\n' "1$MB:00:00" ;;
    state-start-range) printf '03-15-1994\r\n 86401 \r\n 0 \r\n10:00:00\r\n 1 \r\n' ;;
    state-count-range) printf '03-15-1994\r\n 36000 \r\n 0 \r\n10:00:00\r\n 40000 \r\n' ;;
    state-number-huge) printf '03-15-1994\r\n 36000 \r\n 99999999999999999999 \r\n10:00:00\r\n 1 \r\n' ;;
    list-partial) printf '%s\r\n' 01.03.1994 02:00:00 ' 1 ' 02.03.1994 01:00:00 ;;
    list-cr-only) printf '01.03.1994\r02:00:00\r 1 \r' ;;
    list-ctrl-z) printf '%s\r\n' 01.03.1994 02:00:00 ' 1 '; printf '\x1a'; printf '%s\r\n' 02.03.1994 01:00:00 ' 2 ' ;;
    list-1mb) printf '%s\r\n' 01.03.1994 02:00:00 ' 1 ' "$MB" 01:00:00 ' 2 ' ;;
    scr-short) head -c 2000 "$WORK.data/vkbuch.scr" ;;
    scr-long) /usr/bin/python3 -c '
import sys
d = open(sys.argv[1], "rb").read()
sys.stdout.buffer.write(d[:5] + (8000).to_bytes(2, "little") + d[7:4007] + bytes(4000))' "$WORK.data/vkbuch.scr" ;;
    scr-title-short) head -c 3000 "$WORK.data/vktitel.scr" ;;
    help-100k) printf '%s\r\n' "Zeile1$(head -c 102400 /dev/zero | tr '\0' x)" zwei drei ;;
    help-401) for i in $(seq 401); do printf 'Zeile %s\r\n' "$i"; done ;;
    help-400) for i in $(seq 400); do printf 'Zeile %s\r\n' "$i"; done ;;
    glyph-64) /usr/bin/python3 "$VK_SOURCE/tests/robust_glyphcut.py" "$VK_BIN/CMakeCache.txt" \
      "$WORK.data/VKZEICH.SCR" 64 ;;
  esac
}

# Session programs: the report names the error, nothing is written, no crash.
for c in "state-binary|Ungültiger Dateiinhalt" "state-1mb-date|Ungültiger Dateiinhalt" \
  "state-1mb-total|Ungültiger Dateiinhalt" "state-start-range|Ungültiger Dateiinhalt" \
  "state-count-range|Ungültiger Dateiinhalt" "state-number-huge|Ungültiger Dateiinhalt" \
  "state-empty|Eingabe nach Dateiende"; do
  IFS='|' read -r name report <<<"$c"
  for prog in vkstartx vkstopx; do
    rm -rf "$WORK" && mkdir "$WORK"
    bad_bytes "$name" > "$WORK/VKDATEN.DAX"
    cp "$WORK/VKDATEN.DAX" "$WORK.before"
    rc=0
    err=$(cd "$WORK" && faketime -f '1994-03-16 10:00:00' "$VK_BIN/session/$prog" </dev/null 2>&1 >/dev/null) || rc=$?
    [ "$rc" = 1 ] || fail "$prog, $name: exit status $rc"
    case "$err" in *"$report"*) ;; *) fail "$prog, $name: report '${err:0:200}' does not say '$report'" ;; esac
    cmp -s "$WORK/VKDATEN.DAX" "$WORK.before" || fail "$prog, $name: the state file changed"
    [ "$(ls "$WORK")" = VKDATEN.DAX ] || fail "$prog, $name: another file was written"
  done
done
rm -f "$WORK.before"

# VELKORS: case, file it replaces, keys after the main screen, the text that
# must show (the error screen's numbers, or what the screen shows), exit status
velkors_cases=(
  "state-empty|VKDATEN.DAX||DOS-FEHLER:  62  │ INTERNER FEHLER:  2  │|1"
  "state-binary|VKDATEN.DAX||DOS-FEHLER:  13  │ INTERNER FEHLER:  2  │|1"
  "state-1mb-date|VKDATEN.DAX||DOS-FEHLER:  13  │ INTERNER FEHLER:  2  │|1"
  "state-number-huge|VKDATEN.DAX||DOS-FEHLER:  13  │ INTERNER FEHLER:  2  │|1"
  "list-partial|VKLISTE.DAX|M-a Enter|DOS-FEHLER:  62  │ INTERNER FEHLER:  5  │|1"
  "list-cr-only|VKLISTE.DAX|M-a Enter|DOS-FEHLER:  62  │ INTERNER FEHLER:  4  │|1"
  "list-ctrl-z|VKLISTE.DAX|M-a Enter|1 Tage|"
  "list-1mb|VKLISTE.DAX|M-a Enter|1 Tage|"
  "scr-short|vkbuch.scr|M-a Enter|DOS-FEHLER:  62  │ INTERNER FEHLER:  20  │|1"
  "scr-long|vkbuch.scr|M-a Enter|Gesamtüberblick|"
  "scr-title-short|vktitel.scr||DOS-FEHLER:  62  │ INTERNER FEHLER:  3  │|1"
  "help-100k|vkread.txt|M-h Enter|Zeile1xxxxxxxx|"
  "help-400|vkread.txt|M-h Enter|Zeile 1 |"
  "help-401|vkread.txt|M-h Enter|DOS-FEHLER:  9  │  INTERNER FEHLER:  9  │|1"
  "glyph-64|VKZEICH.SCR|M-s u|DOS-FEHLER:  62  │ INTERNER FEHLER:  6  │|1"
)
for c in "${velkors_cases[@]}"; do
  IFS='|' read -r name file keys shown status <<<"$c"
  rm -rf "$WORK" && cp -r "$WORK.data" "$WORK"
  printf "$GOOD_STATE" > "$WORK/VKDATEN.DAX"
  printf '%s\r\n' 01.03.1994 02:00:00 ' 1 ' > "$WORK/VKLISTE.DAX"
  bad_bytes "$name" > "$WORK/$file"
  tmux_run "faketime -f '@1994-03-15 10:00:00' '$VK_BIN/main/velkors'"
  [ -n "$keys" ] && tmux_wait_for "Gesamtzeit:" 15
  for k in $keys; do tmux_keys "$k"; sleep 0.3; done
  tmux_wait_for "$shown" 15
  if [ -n "$status" ]; then
    got=$(tmux_wait_status)
    [ "$got" = "$status" ] || fail "velkors, $name: exit status $got"
  else
    sleep 0.3
    [ ! -s "$WORK/.exit" ] || fail "velkors, $name: ended with $(cat "$WORK/.exit")"
  fi
  tmux -L "$TMUX_SOCK" kill-server
done
echo "bad files tried: $(( 7 * 2 + ${#velkors_cases[@]} ))"
