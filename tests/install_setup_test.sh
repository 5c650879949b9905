# Installs into a temporary prefix and runs the user set-up: the layout of
# the installation, its command-line manners, the working directory it makes
# (mode 0700) with the session begun and handed to a keeper, that it keeps
# every file it finds, that a failed run leaves nothing it made, that a
# second run changes nothing, and the choice of hook.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
install_prefix
umask 022
# faketime is preloaded ahead of the sanitizer runtime of the debug build
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

# every program the build made is in bin itself (no launcher in front of
# it: bin/NAME is the program), with its manual page
for p in vkstart vkstartx vkstop vkstopx velkors velkor; do
  [ -x "$VK_BIN/session/$p" ] || [ -x "$VK_BIN/main/$p" ] || [ -x "$VK_BIN/cli/$p" ] || continue
  head -c 4 "$PREFIX/bin/$p" | grep -q ELF || fail "bin/$p is not the program"
done
[ ! -e "$PREFIX/lib/velkor" ] || fail "programs beside bin: $(ls "$PREFIX/lib/velkor")"
for p in vkstart vkstartx vkstop vkstopx velkors velkor velkor-setup; do
  page=$(MANPATH="$PREFIX/share/man" man -w "$p") || fail "no manual page for $p"
  warn=$(zcat "$page" | groff -man -ww -z 2>&1) && [ -z "$warn" ] || fail "manual page of $p: $warn"
done
# German pages beside the English ones; all filled in for this prefix
for p in vkstart vkstartx vkstop vkstopx velkors; do
  page=$PREFIX/share/man/de/man1/$p.1.gz
  [ -f "$page" ] || fail "no German manual page for $p"
  warn=$(zcat "$page" | groff -man -ww -z 2>&1) && [ -z "$warn" ] || fail "German manual page of $p: $warn"
  zgrep -qF 'R\(:UCKGABEWERT' "$page" || fail "German page of $p has no exit statuses"
done
# the overview page in both languages; apropos finds every page by the name
for page in man7/velkor.7.gz de/man7/velkor.7.gz; do
  [ -f "$PREFIX/share/man/$page" ] || fail "no $page"
  warn=$(zcat "$PREFIX/share/man/$page" | groff -man -ww -z 2>&1) && [ -z "$warn" ] || fail "$page: $warn"
done
mkdir "$ROOT/mancache"
printf 'MANDB_MAP %s %s\n' "$PREFIX/share/man" "$ROOT/mancache" > "$ROOT/man.conf"
mandb -C "$ROOT/man.conf" -q "$PREFIX/share/man" 2> /dev/null || fail "mandb could not index the pages"
for lang in en de; do
  MANPATH=$PREFIX/share/man apropos -C "$ROOT/man.conf" -L $lang velkor | sed 's/ *- .*//' | sort > "$ROOT/apropos"
  printf '%s\n' 'velkor (1)' 'velkor (7)' 'velkor-setup (1)' 'velkors (1)' 'vkstart (1)' 'vkstartx (1)' \
    'vkstop (1)' 'vkstopx (1)' | sort | diff - "$ROOT/apropos" || fail "apropos velkor ($lang) misses a page"
done
for page in "$PREFIX"/share/man/*/*.[17].gz "$PREFIX"/share/man/*/*/*.[17].gz; do
  [ -f "$page" ] || continue
  zgrep -qE '@[A-Z_]+@' "$page" && fail "$page: not filled in: $(zgrep -oE '@[A-Z_]+@' "$page" | head -1)"
  zgrep -q '/usr/share/velkor' "$page" && fail "$page names /usr/share/velkor, not the prefix's data directory"
done
for page in man1/velkors.1.gz de/man1/velkors.1.gz; do
  zgrep -qF "$PREFIX/share/velkor" "$PREFIX/share/man/$page" || fail "$page does not name $PREFIX/share/velkor"
done

# --help and --version touch nothing; a wrong argument is one line on stderr, exit 2
for args in --help --version "--hook bogus" --bogus "--hook" "--metrics" "--hook none --x"; do
  rc=0
  (cd / && "$PREFIX/bin/velkor-setup" $args > "$ROOT/out" 2> "$ROOT/err") || rc=$?
  case $args in
    --help)
      [ $rc = 0 ] && grep -q '^Aufruf: velkor-setup' "$ROOT/out" && grep -q 'Exit-Status' "$ROOT/out" || fail "--help: $rc $(cat "$ROOT/out")" ;;
    --version)
      [ $rc = 0 ] && [ "$(cat "$ROOT/out")" = "velkor-setup (VEL-KOR) 2.0.0, Lizenz: MIT" ] || fail "--version: $rc $(cat "$ROOT/out")" ;;
    *)
      [ $rc = 2 ] && [ ! -s "$ROOT/out" ] && [ "$(wc -l < "$ROOT/err")" = 1 ] || fail "$args: $rc [$(cat "$ROOT/out")] [$(cat "$ROOT/err")]"
      grep -q '^velkor-setup: .*(Hilfe: velkor-setup --help)$' "$ROOT/err" || fail "$args: $(cat "$ROOT/err")" ;;
  esac
  [ ! -s "$ROOT/err" ] || [ $rc = 2 ] || fail "$args wrote to stderr: $(cat "$ROOT/err")"
  [ -z "$(ls -A "$HOME")" ] || fail "$args touched the home directory: $(ls -A "$HOME")"
done
# --hook none without a hook changes nothing, not even a directory
"$PREFIX/bin/velkor-setup" --hook none > "$ROOT/out" || fail "--hook none failed"
[ -z "$(ls -A "$HOME")" ] && [ ! -s "$ROOT/out" ] || fail "--hook none did something: $(cat "$ROOT/out")"
# a program without a working directory says what to do
out=$("$PREFIX/bin/vkstartx" < /dev/null 2>&1) && fail "vkstartx ran without a working directory"
[ "$out" = "vkstartx: kein Arbeitsverzeichnis $WORKDIR; zuerst velkor-setup aufrufen" ] || fail "vkstartx's message: $out"
# usage and version need no working directory
for p in vkstart vkstartx vkstop vkstopx velkors; do
  [ -x "$PREFIX/bin/$p" ] || continue
  out=$(cd / && "$PREFIX/bin/$p" --version < /dev/null 2>&1) || fail "$p --version before the set-up: $out"
  [ "$out" = "$p (VEL-KOR) 2.0.0, Lizenz: MIT" ] || fail "$p --version before the set-up: $out"
  (cd / && "$PREFIX/bin/$p" --help < /dev/null 2>&1) | grep -q "^Aufruf: $p" || fail "$p --help before the set-up"
done
[ -e "$WORKDIR" ] && fail "--help or --version made the working directory"

# shared files of this installation, whatever the build ships
printf 'L\r\n' > "$PREFIX/share/velkor/vkprint.dax"
printf 'help\r\n' > "$PREFIX/share/velkor/vkread.txt"

# a hook that cannot be had makes nothing (no user manager runs here)
rc=0; velkor-setup --hook systemd > "$ROOT/out" 2>&1 || rc=$?
[ $rc = 1 ] && [ -z "$(ls -A "$HOME")" ] || fail "a systemd hook without a manager: $rc, left $(ls -A "$HOME") $(cat "$ROOT/out")"
# nor does a set-up that fails later on: what it made goes again, and its
# last line says what, after the lines that told it was made. A metrics
# file that cannot be written after the working directory was made; a
# keeper that cannot take the login (its lock a link) after the profile
# line was added to a profile of the user's, in a working directory that
# holds everything already.
mkdir -p "$ROOT/prom/velkor.prom"
b=$ROOT/b/velkor
mkdir -p "$b"
chmod 700 "$b"
for f in "$PREFIX"/share/velkor/*; do [ -f "$f" ] && ln -s "$f" "$b/"; done
printf '03-03-2026\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' > "$b/VKDATEN.DAX"
: > "$b/VKLISTE.DAX"
ln -s /dev/null "$b/.keeper"
before=$(snapshot "$b")
fake_logger
# how it is run | a line it printed first | what its last line names
while IFS='|' read -r run made back; do
  printf 'export MINE=1\n' > "$ROOT/profile"
  [ "${run#*shell}" = "$run" ] || cp "$ROOT/profile" "$HOME/.bash_profile"
  rc=0; eval "$run" > "$ROOT/out" 2> "$ROOT/err" || rc=$?
  [ $rc = 1 ] || fail "$run: exit status $rc ($(cat "$ROOT/out" "$ROOT/err"))"
  grep -qxF "velkor-setup: $made" "$ROOT/out" || fail "$run: did not say first what it made: $(cat "$ROOT/out")"
  [ "$(tail -n 1 "$ROOT/err")" = "velkor-setup: zurückgenommen, was dieser Aufruf angelegt hatte: $back" ] ||
    fail "$run: the last line: $(cat "$ROOT/err")"
done <<CASES
velkor-setup --metrics '$ROOT/prom'|$WORKDIR/VKDATEN.DAX angelegt|$HOME/.local
XDG_DATA_HOME='$ROOT/b' velkor-setup --hook shell|Anmeldezeile in $HOME/.bash_profile eingetragen (jede Anmelde-Shell meldet sich beim Hüter der Sitzungen an)|die Anmeldezeile in $HOME/.bash_profile
CASES
cmp -s "$ROOT/profile" "$HOME/.bash_profile" || fail "the profile was not taken back: $(cat "$HOME/.bash_profile")"
rm "$HOME/.bash_profile"
[ -z "$(ls -A "$HOME")" ] || fail "a failed set-up left $(find "$HOME" | head -5)"
[ "$(snapshot "$b")" = "$before" ] || fail "a failed set-up changed $b: $(ls -A "$b")"
rm -r "$ROOT/prom" "$ROOT/b"

faketime '2026-03-03 10:00:00' velkor-setup > "$ROOT/out1" || fail "set-up failed: $(cat "$ROOT/out1")"
# the running session begins at once (its start is not midnight), kept by a keeper
printf '03-03-2026\r\n 36000 \r\n 0 \r\n\r\n 1 \r\n' | cmp - "$WORKDIR/VKDATEN.DAX" || fail "first state file: $(od -c "$WORKDIR/VKDATEN.DAX")"
grep -qx 'velkor-setup: Sitzung begonnen' "$ROOT/out1" || fail "set-up did not say it began the session: $(cat "$ROOT/out1")"
velkor-setup --status > "$ROOT/status"
grep -q "^Hüter: läuft (Prozess [0-9]*, Anmeldungen der Haken)$" "$ROOT/status" &&
  grep -qx "Anmeldung: Prozess $$" "$ROOT/status" || fail "the set-up's shell ($$) is not the keeper's login: $(cat "$ROOT/status")"
# the working directory is the user's alone
[ "$(stat -c %a "$WORKDIR")" = 700 ] || fail "mode of the working directory: $(stat -c %a "$WORKDIR")"
[ "$(stat -c %a "$WORKDIR/vkprint.dax")" = 644 ] || fail "mode of vkprint.dax: $(stat -c %a "$WORKDIR/vkprint.dax")"
[ -f "$WORKDIR/VKLISTE.DAX" ] && [ ! -s "$WORKDIR/VKLISTE.DAX" ] || fail "no empty day list"
for f in "$PREFIX"/share/velkor/*; do
  [ -f "$f" ] || continue
  b=${f##*/}
  if [ "$b" = vkprint.dax ]; then
    [ -f "$WORKDIR/$b" ] && [ ! -L "$WORKDIR/$b" ] && cmp -s "$f" "$WORKDIR/$b" || fail "vkprint.dax is not a copy"
  else
    [ "$(readlink "$WORKDIR/$b")" = "$f" ] || fail "$b is not linked"
  fi
done
[ -z "$(find "$HOME" -name '.velkor-setup.*')" ] || fail "set-up left a temporary file"

# a second run, on another day, changes nothing
before=$(snapshot "$HOME")
faketime '2026-03-04 09:00:00' velkor-setup > "$ROOT/out2" || fail "second set-up failed"
[ "$(snapshot "$HOME")" = "$before" ] || fail "second set-up changed the home directory"
grep -q 'vorhandene Zustandsdatei in .* behalten' "$ROOT/out2" || fail "second run did not say it kept the state"

# files the user has, under any spelling, are kept; new shared files are added
rm "$WORKDIR/VKDATEN.DAX" "$WORKDIR/vkread.txt"
printf '01-01-2020\r\n 5 \r\n 6 \r\n7:00:00\r\n 1 \r\n' > "$WORKDIR/vkdaten.dax"
echo mine > "$WORKDIR/VKREAD.TXT"
printf 'x\r\n' > "$PREFIX/share/velkor/vkwelt.scr"
velkor-setup > /dev/null
[ "$(ls "$WORKDIR" | grep -ic '^vkdaten.dax$')" = 1 ] || fail "a second state file appeared"
grep -q '7:00:00' "$WORKDIR/vkdaten.dax" || fail "the user's state file was changed"
[ "$(cat "$WORKDIR/VKREAD.TXT")" = mine ] && [ ! -e "$WORKDIR/vkread.txt" ] || fail "the user's help text was replaced"
[ -L "$WORKDIR/vkwelt.scr" ] || fail "a newly shipped file was not linked"

# XDG_DATA_HOME moves the working directory; a relative one is ignored; one
# that others may read and write is made the user's alone
mkdir -p "$ROOT/data/velkor"
chmod 777 "$ROOT/data/velkor"
XDG_DATA_HOME=$ROOT/data velkor-setup > "$ROOT/out"
[ -f "$ROOT/data/velkor/VKDATEN.DAX" ] || fail "XDG_DATA_HOME not used"
[ "$(stat -c %a "$ROOT/data/velkor")" = 700 ] && grep -q "nur noch für dich lesbar (Rechte 700)" "$ROOT/out" ||
  fail "an open working directory: $(stat -c %a "$ROOT/data/velkor") $(cat "$ROOT/out")"
(cd "$ROOT" && XDG_DATA_HOME=rel velkor-setup > /dev/null)
[ ! -e "$ROOT/rel" ] || fail "a relative XDG_DATA_HOME was used"

# hooks: one at a time, each added once; auto keeps what is there
profile_line="[ -r '$PREFIX/share/velkor/hooks/velkor-profile.sh' ] && . '$PREFIX/share/velkor/hooks/velkor-profile.sh'  # velkor-setup"
autostart=$HOME/.config/autostart/velkor.desktop
grep -qxF "$profile_line" "$HOME/.profile" || fail "auto on a console did not choose the shell hook"
# files the set-up makes get the modes of the user's umask, not mktemp's
[ "$(stat -c %a "$HOME/.profile")" = 644 ] || fail "mode of a new profile: $(stat -c %a "$HOME/.profile")"
echo 'export KEEP=1' >> "$HOME/.profile"
velkor-setup --hook shell > /dev/null
[ "$(grep -cF velkor-profile.sh "$HOME/.profile")" = 1 ] || fail "shell hook added twice"
velkor-setup --hook autostart > /dev/null
cmp -s "$autostart" "$PREFIX/share/velkor/hooks/velkor-autostart.desktop" || fail "autostart entry not installed"
! grep -qF velkor-profile.sh "$HOME/.profile" && grep -q KEEP=1 "$HOME/.profile" || fail "shell hook not removed cleanly"
# (a display no server has: the keeper must not reach a real one)
DISPLAY=:65001 velkor-setup > /dev/null
before=$(snapshot "$HOME")
velkor-setup --hook systemd > "$ROOT/out" 2>&1 && fail "systemd hook without a user manager"
[ "$(snapshot "$HOME")" = "$before" ] || fail "a failed hook change changed the home directory"
fake_systemctl
velkor-setup --hook systemd > /dev/null
[ -e "$ROOT/enabled" ] && [ ! -e "$autostart" ] || fail "systemd hook not the only one"
grep -q "enable --now $PREFIX/lib/systemd/user/velkor-session.service" "$ROOT/systemctl.log" || fail "unit not enabled by path"
velkor-setup --hook none > /dev/null
[ ! -e "$ROOT/enabled" ] && [ ! -e "$autostart" ] || fail "hooks not removed"
rm "$HOME/.profile"
DISPLAY=:65001 velkor-setup > /dev/null
[ -e "$ROOT/enabled" ] || fail "auto with a user manager did not choose systemd"
echo ok
