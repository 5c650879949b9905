#!/bin/sh
# velkor-setup: prepares the user's working directory ($XDG_DATA_HOME/velkor,
# mode 0700) with links to the shared data files, a first state file of
# today and an empty day list, installs one login hook and hands the
# running login to the keeper of the sessions (velkor keep), which begins
# the session. It never overwrites a file the user has; running it again
# only adds what is missing. Every file of the user's it changes (the shell
# profile, the autostart entry, vkprint.dax) is written whole beside it and
# renamed into place with its mode kept, so a full disk leaves it as it was;
# a run that fails takes back what it made.
set -eu
me=velkor-setup
self=$(readlink -f -- "$0")
prefix=$(cd -- "$(dirname -- "$self")/.." && pwd)
share=$prefix/share/velkor
bindir=$prefix/bin
unitdir=$prefix/lib/systemd/user
unit=velkor-session.service
# the checkpoint and watcher units of earlier versions: the keeper does their work now
old_units="velkor-checkpoint.timer velkor-checkpoint.service velkor-watch.service"

usage() {
  cat <<USAGE
Aufruf: $me [--hook HAKEN] [--metrics VERZEICHNIS|none] [--idle MINUTEN]
       $me --status | --help | --version

Richtet das Arbeitsverzeichnis der Betriebszeitmessung ein
(\$XDG_DATA_HOME/velkor, sonst ~/.local/share/velkor): Verweise auf die
gemeinsamen Datendateien, eine eigene vkprint.dax, die Zustandsdatei
VKDATEN.DAX und die Tagesliste VKLISTE.DAX. Vorhandene Dateien bleiben, wie
sie sind. Dazu kommt ein Anmelde-Haken, der jede Anmeldung dem Hüter der
Sitzungen (velkor keep) übergibt; die laufende Anmeldung bekommt er sofort,
und die Sitzung beginnt.

  --hook auto       vorhandenen Haken behalten, sonst einen wählen (Vorgabe)
  --hook systemd    systemd-Benutzerdienst: von der Anmeldung bis zur Abmeldung
  --hook autostart  Autostart-Eintrag der Arbeitsoberfläche, ohne systemd
  --hook shell      Zeile im Profil der Anmelde-Shell, für Textkonsolen
  --hook none       die Haken dieses Befehls entfernen (die Daten bleiben)
  --metrics VERZ.   VERZ./velkor.prom für den Textfile-Collector von
                    node_exporter schreiben: sofort, bei Beginn und Ende jeder
                    Sitzung und alle 5 Minuten; none schaltet das ab und
                    entfernt die Datei
  --idle MINUTEN    Ruheminuten der aktiven Zeit (1 bis 1440, Vorgabe 5):
                    so lange nach der letzten Eingabe zählt der PC als benutzt
  --status          zeigt den aktiven Haken, den Hüter und seine Anmeldungen,
                    das Arbeitsverzeichnis, die Kennzahlendatei, die
                    Ruheminuten und ob eine Sitzung läuft; ändert nichts
  --help            diese Hilfe
  --version         die Version

Exit-Status: 0 eingerichtet, 1 Fehler (keine Datendateien, Haken nicht
möglich, Datei nicht schreibbar), 2 falsches Argument.
USAGE
}
# a wrong argument: one line, nothing touched
bad() { echo "$me: $* (Hilfe: $me --help)" >&2; exit 2; }
# a failure: one line, and what this run made is taken back (the EXIT trap)
die() { echo "$me: $*" >&2; exit 1; }
say() { echo "$me: $*"; }

hook=auto
metrics=""
idle=""
status=no
need_value() { [ $# -ge 2 ] && [ -n "$2" ] || bad "$1 braucht einen Wert"; }
while [ $# -gt 0 ]; do
  case $1 in
    --hook) need_value "$@"; hook=$2; shift 2 ;;
    --hook=*) hook=${1#--hook=}; shift ;;
    --metrics) need_value "$@"; metrics=$2; shift 2 ;;
    --metrics=*) metrics=${1#--metrics=}; [ -n "$metrics" ] || bad "--metrics braucht einen Wert"; shift ;;
    --idle) need_value "$@"; idle=$2; shift 2 ;;
    --idle=*) idle=${1#--idle=}; [ -n "$idle" ] || bad "--idle braucht einen Wert"; shift ;;
    -h|--help) usage; exit 0 ;;
    --status) status=yes; shift ;;
    --version) echo "$me (VEL-KOR) 2.0.0, Lizenz: MIT"; exit 0 ;;
    *) bad "unbekanntes Argument '$1'" ;;
  esac
done
[ $status = no ] || { [ $hook = auto ] && [ -z "$metrics" ] && [ -z "$idle" ]; } || bad "--status geht nur allein"
# idle_minutes TEXT: the number of minutes 1-1440 TEXT is, without zeros in front; false for none
idle_minutes() {
  case $1 in ""|*[!0-9]*) return 1 ;; esac
  n=${1#"${1%%[!0]*}"}
  case $n in ""|?????*) return 1 ;; esac
  [ "$n" -le 1440 ] && printf '%s' "$n"
}
if [ -n "$idle" ]; then
  given=$idle
  idle=$(idle_minutes "$given") || bad "--idle braucht eine Minutenzahl von 1 bis 1440, nicht '$given'"
fi
[ -z "$idle" ] || [ $hook != none ] || bad "--idle passt nicht zu --hook none"
case $hook in
  auto|systemd|autostart|shell|none) ;;
  *) bad "unbekannter Haken '$hook'" ;;
esac
nl='
'
case $metrics in
  ""|none) ;;
  *"$nl"*) bad "ein Verzeichnisname mit Zeilenumbruch geht nicht" ;;
  /*) ;;
  *) metrics=$(pwd)/$metrics ;;
esac
if [ -n "$metrics" ] && [ "$metrics" != none ] && [ ! -d "$metrics" ]; then
  die "kein Verzeichnis $metrics"
fi

case ${XDG_DATA_HOME:-} in
  /*) dir=$XDG_DATA_HOME/velkor ;;
  *) dir=${HOME:?HOME ist nicht gesetzt}/.local/share/velkor ;;
esac
case ${XDG_CONFIG_HOME:-} in
  /*) config=$XDG_CONFIG_HOME ;;
  *) config=$HOME/.config ;;
esac
autostart=$config/autostart/velkor.desktop
# the metrics drop-ins of earlier versions: the keeper refreshes the file now
old_dropins="$config/systemd/user/velkor-checkpoint.service.d/velkor-metrics.conf
$config/systemd/user/$unit.d/velkor-metrics.conf"

[ -d "$share" ] || die "keine Datendateien in $share"

# --- what a failed run takes back ---
# The files and directories this run made, newest first, one a line, and
# the hook it switched on; a run that fails removes them and switches the
# hook off again, so that it leaves nothing it made.
made=""
hook_made=""
undoing=no
made_path() { made="$1${made:+$nl$made}"; }
# made_dirs DIR: DIR is about to be made with its parents; the first of
# them that is missing is what this run makes
made_dirs() {
  d=$1 top=""
  while [ ! -e "$d" ] && [ "$d" != / ] && [ -n "$d" ]; do top=$d; d=$(dirname -- "$d"); done
  [ -z "$top" ] || made_path "$top"
}
# One line on stderr names what was taken back (what lies in a directory
# this run made goes by the directory's name), so that the lines of what
# was made, printed before, are not left standing alone.
undo() {
  undoing=yes
  back="" left=""
  case $hook_made in
    systemd) systemctl --user disable --now "$unit" > /dev/null 2>&1 || true
      back="$unit (ausgeschaltet)" ;;
    shell) f=$(profile_file)
      # in a subshell: a failure there ends it, not the taking back
      (remove_shell) > /dev/null 2>&1 || true
      case $nl$made$nl in *"$nl$f$nl"*) ;; *) back="die Anmeldezeile in $f" ;; esac ;;
  esac
  old_ifs=$IFS
  IFS=$nl
  set -f
  for p in $made; do
    rm -rf -- "$p"
    inside=no
    for q in $made; do case $p in "$q"/*) inside=yes ;; esac; done
    [ $inside = no ] || continue
    # newest first in the list: each goes in front, so that the line is in the order made
    if [ -e "$p" ] || [ -L "$p" ]; then left="$p${left:+, $left}"; else back="$p${back:+, $back}"; fi
  done
  set +f
  IFS=$old_ifs
  [ -z "$back" ] || echo "$me: zurückgenommen, was dieser Aufruf angelegt hatte: $back${left:+; nicht zu entfernen: $left}" >&2
  [ -n "$back" ] || [ -z "$left" ] || echo "$me: nicht zu entfernen, was dieser Aufruf angelegt hatte: $left" >&2
}
on_exit() {
  rc=$?
  [ -z "$tmp" ] || rm -f -- "$tmp"
  if [ "$rc" != 0 ] && [ $undoing = no ] && [ -n "$made$hook_made" ]; then undo; fi
}

# --- writing files whole ---
# The temporary file of the write under way; removed whatever happens.
tmp=""
# a new file gets the mode the user's umask gives (mktemp makes it private)
new_mode=$(printf '%o' $((0666 & ~0$(umask))))
trap on_exit EXIT
trap 'exit 1' HUP INT TERM
failed() {
  [ -z "$tmp" ] || rm -f -- "$tmp"
  tmp=""
  die "$1 konnte nicht geschrieben werden (Datenträger voll oder schreibgeschützt?); die Datei ist unverändert"
}
# Pre: the content is in $tmp. Flushes it to the disk.
flushed() { sync -- "$tmp" 2> /dev/null; }
# begin_write TARGET: a temporary file beside TARGET (a link: beside its target)
begin_write() {
  tmp=$(mktemp -- "$(dirname -- "$1")/.velkor-setup.XXXXXX" 2> /dev/null) || { tmp=""; failed "$1"; }
}
# Replaces TARGET by $tmp, keeping the mode of the file it replaces.
commit_replace() {
  flushed || failed "$1"
  if [ -e "$1" ]; then
    chmod --reference="$1" -- "$tmp" 2> /dev/null || failed "$1"
  else
    chmod "$new_mode" -- "$tmp" 2> /dev/null || failed "$1"
    made_path "$1"
  fi
  mv -f -- "$tmp" "$1" 2> /dev/null || failed "$1"
  tmp=""
  sync -- "$(dirname -- "$1")" 2> /dev/null || true
}
# Makes $tmp the new file TARGET unless one appeared meanwhile (kept then; false).
commit_new() {
  flushed || failed "$1"
  chmod "$new_mode" -- "$tmp" 2> /dev/null || failed "$1"
  mv -n -- "$tmp" "$1" 2> /dev/null || failed "$1"
  if [ -e "$tmp" ]; then rm -f -- "$tmp"; tmp=""; return 1; fi
  tmp=""
  made_path "$1"
  sync -- "$(dirname -- "$1")" 2> /dev/null || true
}
# The file a write to $1 changes: a link's final target.
real_file() { if [ -L "$1" ]; then readlink -f -- "$1"; else printf '%s\n' "$1"; fi; }
# sh quoting: the word in single quotes, a quote inside as '\''
sq() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }
# --- the working directory ---
lower() { printf '%s' "$1" | tr '[:upper:]' '[:lower:]'; }
# The programs match file names without regard to case.
has_file() { [ -n "$(find "$dir" -mindepth 1 -maxdepth 1 -iname "$1" -print -quit)" ]; }
created_state=no

# The working directory is the user's alone (mode 0700): the programs refuse
# to write in one that others can write, and nobody else may read the
# record of the user's hours or hold its locks.
prepare_dir() {
  if [ -e "$dir" ] || [ -L "$dir" ]; then
    [ -d "$dir" ] && [ ! -L "$dir" ] || die "$dir ist kein Verzeichnis"
    [ -O "$dir" ] || die "das Arbeitsverzeichnis $dir gehört nicht dir"
    case $(stat -c %a -- "$dir") in
      *00) ;;
      *) chmod 700 -- "$dir" 2> /dev/null || die "die Rechte von $dir können nicht auf 700 gesetzt werden"
         say "$dir nur noch für dich lesbar (Rechte 700)" ;;
    esac
  else
    made_dirs "$dir"
    mkdir -p -- "$(dirname -- "$dir")" 2> /dev/null && mkdir -m 700 -- "$dir" 2> /dev/null ||
      die "das Arbeitsverzeichnis $dir kann nicht angelegt werden"
  fi
  # what the shell loops of earlier versions kept there
  rm -f -- "$dir/.logins" "$dir/.beat"
  # Links to the shared files; the printer kind is a setting of the user's own.
  for f in "$share"/*; do
    [ -f "$f" ] || continue
    base=${f##*/}
    case $(lower "$base") in
      vkdaten.dax|vkliste.dax) continue ;;
    esac
    has_file "$base" && continue
    if [ "$(lower "$base")" = vkprint.dax ]; then
      begin_write "$dir/$base"
      cat -- "$f" > "$tmp" 2> /dev/null || failed "$dir/$base"
      commit_new "$dir/$base" || continue
    else
      if ln -s -- "$f" "$dir/$base" 2> /dev/null; then made_path "$dir/$base"; else has_file "$base" || failed "$dir/$base"; fi
    fi
    say "$dir/$base hinzugefügt"
  done

  # The first state file: today, no session yet. It is never put over one
  # that appeared meanwhile.
  if has_file VKDATEN.DAX; then
    say "vorhandene Zustandsdatei in $dir behalten"
  else
    begin_write "$dir/VKDATEN.DAX"
    env printf '%s\r\n 0 \r\n 0 \r\n\r\n 0 \r\n' "$(date +%m-%d-%Y)" > "$tmp" 2> /dev/null || failed "$dir/VKDATEN.DAX"
    if commit_new "$dir/VKDATEN.DAX"; then
      say "$dir/VKDATEN.DAX angelegt"
      created_state=yes
    else
      say "vorhandene Zustandsdatei in $dir behalten"
    fi
  fi
  # An empty day list, so that the month views work before the first day ends.
  if ! has_file VKLISTE.DAX; then
    begin_write "$dir/VKLISTE.DAX"
    commit_new "$dir/VKLISTE.DAX" && say "$dir/VKLISTE.DAX angelegt"
  fi
  return 0
}

# --- hooks ---
have_systemd() { command -v systemctl >/dev/null 2>&1 && systemctl --user show-environment >/dev/null 2>&1; }
systemd_on() { command -v systemctl >/dev/null 2>&1 && systemctl --user is-enabled --quiet "$unit" 2>/dev/null; }

# bash reads the first of these that exists; other shells read .profile
profile_file() {
  for p in "$HOME/.bash_profile" "$HOME/.bash_login"; do
    [ -f "$p" ] && { echo "$p"; return; }
  done
  echo "$HOME/.profile"
}
snippet=$share/hooks/velkor-profile.sh
profile_line="[ -r $(sq "$snippet") ] && . $(sq "$snippet")  # velkor-setup"
shell_on() { grep -qsxF -- "$profile_line" "$(profile_file)"; }

# The units and drop-ins of earlier versions, where they are still there;
# the arguments go to systemctl disable. Each unit on its own: one that is
# gone leaves the others to go.
remove_old_units() {
  for u in $old_units; do
    systemctl --user disable "$@" "$u" > /dev/null 2>&1 || true
  done
  printf '%s\n' "$old_dropins" | while IFS= read -r f; do
    [ -f "$f" ] || continue
    rm -f -- "$f"
    rmdir -- "${f%/*}" 2> /dev/null || true
  done
}
# The service runs the keeper: enabled, it starts at once and begins the
# session of this login.
add_systemd() {
  if systemd_on; then
    systemctl --user start "$unit" > /dev/null 2>&1 || die "systemctl --user start $unit ging nicht"
    # after an upgrade: switched off for the next start of the manager, not
    # reloaded now, so that a session an earlier version's service began
    # goes on with its checkpoints and ends as that version ends it
    remove_old_units --no-reload
    return
  fi
  # units outside systemd's search path are linked there by path
  case $prefix in
    /usr|/usr/local) unit_ref=$unit ;;
    *) unit_ref=$unitdir/$unit ;;
  esac
  systemctl --user enable --now "$unit_ref" > /dev/null 2>&1 || die "systemctl --user enable $unit_ref ging nicht"
  hook_made=systemd
  remove_old_units --now
  systemctl --user daemon-reload > /dev/null 2>&1 || true
  say "$unit eingeschaltet (der Hüter der Sitzungen läuft von der Anmeldung bis zur Abmeldung)"
}
remove_systemd() {
  if systemd_on; then
    # disabling leaves the running session alone; it ends at logout as usual
    systemctl --user disable "$unit" > /dev/null 2>&1 || die "systemctl --user disable $unit ging nicht"
    say "$unit ausgeschaltet"
  fi
  if command -v systemctl > /dev/null 2>&1; then remove_old_units --now; fi
}
add_autostart() {
  if cmp -s -- "$share/hooks/velkor-autostart.desktop" "$autostart"; then return; fi
  made_dirs "${autostart%/*}"
  mkdir -p -- "${autostart%/*}" 2> /dev/null || die "${autostart%/*} kann nicht angelegt werden"
  target=$(real_file "$autostart")
  begin_write "$target"
  cat -- "$share/hooks/velkor-autostart.desktop" > "$tmp" 2> /dev/null || failed "$autostart"
  commit_replace "$target"
  say "$autostart angelegt (jede Arbeitsoberfläche meldet sich beim Hüter der Sitzungen an)"
}
remove_autostart() {
  if [ -f "$autostart" ]; then
    rm -f -- "$autostart" || die "$autostart kann nicht entfernt werden"
    say "$autostart entfernt"
  fi
}
add_shell() {
  shell_on && return
  f=$(profile_file)
  target=$(real_file "$f")
  begin_write "$target"
  {
    if [ -f "$target" ]; then
      cat -- "$target"
      # a last line without its line end gets one first
      [ ! -s "$target" ] || [ -z "$(tail -c 1 -- "$target")" ] || echo
    fi
    printf '%s\n' "$profile_line"
  } > "$tmp" 2> /dev/null || failed "$f"
  commit_replace "$target"
  hook_made=shell
  say "Anmeldezeile in $f eingetragen (jede Anmelde-Shell meldet sich beim Hüter der Sitzungen an)"
}
remove_shell() {
  shell_on || return 0
  f=$(profile_file)
  target=$(real_file "$f")
  begin_write "$target"
  # grep exits 1 when no line is left, 2 on an error
  rc=0
  grep -vxF -- "$profile_line" "$target" > "$tmp" 2> /dev/null || rc=$?
  [ "$rc" -le 1 ] || failed "$f"
  commit_replace "$target"
  say "Anmeldezeile aus $f entfernt"
}

# --- metrics ---
# The directory is kept in the working directory, where the keeper of the
# sessions reads it: it refreshes the file as a session begins and ends and
# at every checkpoint, so that the file never shows a session that is over.
# The directory the metrics go to, as velkor-setup --metrics chose it ("" for none).
metrics_dir() {
  m=""
  [ -s "$dir/.metrics" ] && IFS= read -r m < "$dir/.metrics" || m=""
  printf '%s' "$m"
}
# write_metrics FILE: the figures of now into FILE; false with velkor's line in $out
write_metrics() {
  out=$("$bindir/velkor" metrics --output "$1" 2>&1 < /dev/null > /dev/null)
}
set_metrics() {
  old=$(metrics_dir)
  new_file=no
  [ -e "$1/velkor.prom" ] || new_file=yes
  # the file is there at once, not at the next checkpoint; a failure changes nothing
  write_metrics "$1/velkor.prom" ||
    die "$1/velkor.prom konnte nicht geschrieben werden: $(printf '%s\n' "$out" | head -n 1)"
  [ $new_file = no ] || made_path "$1/velkor.prom"
  begin_write "$dir/.metrics"
  printf '%s\n' "$1" > "$tmp" 2> /dev/null || failed "$dir/.metrics"
  commit_replace "$dir/.metrics"
  # the file of a directory given up would stay at its last figures for ever
  if [ -n "$old" ] && [ "$old" != "$1" ]; then remove_metrics_file "$old"; fi
  say "Kennzahlen sofort, bei Beginn und Ende jeder Sitzung und alle 5 Minuten in $1/velkor.prom"
}
remove_metrics_file() {
  [ -f "$1/velkor.prom" ] || return 0
  rm -f -- "$1/velkor.prom" 2> /dev/null || die "$1/velkor.prom kann nicht entfernt werden"
  say "$1/velkor.prom entfernt"
}
# The setting goes first, so that no keeper writes the file again after it is removed.
remove_metrics() {
  old=$(metrics_dir)
  removed=no
  if [ -f "$dir/.metrics" ]; then rm -f -- "$dir/.metrics" && removed=yes; fi
  [ -z "$old" ] || remove_metrics_file "$old"
  [ $removed = no ] || say "keine Kennzahlendatei mehr"
}

# --- idle minutes ---
# The watcher reads them from the first line of vkruhe.dax in the working
# directory, a number as the data files write one (sign place, digits, a
# blank, CR LF); of names that differ in case the first in byte order.
idle_file() {
  f=$(find "$dir" -mindepth 1 -maxdepth 1 -iname vkruhe.dax -print 2> /dev/null | LC_ALL=C sort | head -n 1)
  printf '%s' "${f:-$dir/vkruhe.dax}"
}
set_idle() {
  f=$(idle_file)
  target=$(real_file "$f")
  begin_write "$target"
  printf ' %s \r\n' "$1" > "$tmp" 2> /dev/null || failed "$f"
  commit_replace "$target"
  say "Ruheminuten der aktiven Zeit: $1 ($f; ein laufender Wächter nimmt sie bei seiner nächsten Ablesung)"
}
show_idle() {
  f=$(idle_file)
  if [ ! -e "$f" ]; then
    echo "Ruheminuten: 5 (Vorgabe)"
    return
  fi
  if m=$(idle_minutes "$(head -n 1 -- "$f" 2> /dev/null | sed -e 's/\r$//' -e 's/^ *//' -e 's/ *$//')"); then
    echo "Ruheminuten: $m"
  else
    echo "Ruheminuten: 5 ($f enthält keine Minutenzahl von 1 bis 1440)"
  fi
}

# --- status ---
show_status() {
  hooks=""
  if systemd_on; then hooks="systemd ($unit)"; fi
  if [ -f "$autostart" ]; then hooks="${hooks:+$hooks, }autostart ($autostart)"; fi
  if shell_on; then hooks="${hooks:+$hooks, }shell ($(profile_file))"; fi
  echo "Haken: ${hooks:-keiner}"
  if [ -d "$dir" ]; then
    echo "Arbeitsverzeichnis: $dir"
    # the keeper and the logins it keeps, as it tells them
    "$bindir/velkor" --dir "$dir" keep --status 2> /dev/null < /dev/null || echo "Hüter: unbekannt"
  else
    echo "Arbeitsverzeichnis: $dir (fehlt; $me richtet es ein)"
    echo "Hüter: keiner"
  fi
  m=$(metrics_dir)
  if [ -z "$m" ]; then
    echo "Kennzahlendatei: keine"
  elif [ -f "$m/velkor.prom" ]; then
    echo "Kennzahlendatei: $m/velkor.prom"
  else
    echo "Kennzahlendatei: $m/velkor.prom (noch nicht geschrieben)"
  fi
  show_idle
  if [ ! -d "$dir" ]; then
    echo "Sitzung: keine"
  elif line=$("$bindir/velkor" status 2> /dev/null < /dev/null); then
    case $line in
      Aktuell:*) echo "Sitzung: läuft ($line)" ;;
      *) echo "Sitzung: keine ($line)" ;;
    esac
  else
    echo "Sitzung: unbekannt (die Zustandsdatei fehlt oder ist beschädigt)"
  fi
}

# Hands this login to the keeper of the sessions, which begins the session
# where none runs: with the systemd hook the service is its keeper (started
# above); with the shell hook the shell that runs the set-up is the login,
# whose end the keeper sees without a trap; with the autostart hook the
# desktop's X display (or, without one, that shell).
hand_login() {
  case $1 in
    systemd|none) return 0 ;;
    # an X display that does not answer (a desktop on Wayland alone): the shell
    autostart) [ -z "${DISPLAY:-}" ] || ! "$bindir/velkor" keep --display < /dev/null > /dev/null 2>&1 || return 0 ;;
  esac
  # run by another user's process (sudo, runuser -c): no login of this user's to keep
  if [ ! -O "/proc/$PPID" ]; then
    say "keine Anmeldung dieses Benutzers, die der Hüter halten könnte: die erste Sitzung beginnt mit der nächsten Anmeldung"
    return 0
  fi
  "$bindir/velkor" keep --login "$PPID" > /dev/null 2>&1 ||
    die "der Hüter der Sitzungen (velkor keep) nahm die Anmeldung nicht an (journalctl -t velkor)"
}
# Says so when the session of a state file this run created runs now.
told_begun() {
  [ $created_state = yes ] || return 0
  case $("$bindir/velkor" status 2> /dev/null < /dev/null) in
    Aktuell:*) say "Sitzung begonnen" ;;
  esac
}
# The hook on now: the one this run chose, else the one that was there.
active_hook() {
  if systemd_on; then echo systemd
  elif [ -f "$autostart" ]; then echo autostart
  elif shell_on; then echo shell
  else echo none
  fi
}

# The closing words of a first set-up: the logins from before it, which
# wtmp keeps, can be booked onto the days before the first one recorded.
offer_import() {
  [ $created_state = yes ] && [ -s /var/log/wtmp ] && [ -r /var/log/wtmp ] || return 0
  user=$(id -un)
  last -f /var/log/wtmp -- "$user" 2> /dev/null | grep -q -- "^$user " || return 0
  say "frühere Anmeldungen in /var/log/wtmp lassen sich nachbuchen: velkor import --wtmp (zuerst mit --dry-run ansehen)"
}

# The working directory, then the settings given (--idle, --metrics).
apply_settings() {
  prepare_dir
  [ -z "$idle" ] || set_idle "$idle"
  case $metrics in
    "") ;;
    none) remove_metrics ;;
    *) set_metrics "$metrics" ;;
  esac
}

if [ $status = yes ]; then
  show_status
  exit 0
fi
if [ "$hook" = none ]; then
  # the uninstall step: only what this command put there goes
  remove_systemd
  remove_autostart
  remove_shell
  remove_metrics
  exit 0
fi

# A setting given alone (--idle, --metrics) where the set-up ran before
# changes that setting only: the hooks stay as they are, none too, and no
# login is handed over, so that no session begins that was not asked for.
if [ "$hook" = auto ] && [ -n "$idle$metrics" ] && [ -d "$dir" ] && has_file VKDATEN.DAX; then
  apply_settings
  exit 0
fi

if [ "$hook" = auto ]; then
  if systemd_on || [ -f "$autostart" ] || shell_on; then
    hook=keep
  elif have_systemd; then
    hook=systemd
  elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    hook=autostart
  else
    hook=shell
  fi
fi
# before anything is made: a hook that cannot be had makes nothing
[ "$hook" != systemd ] || have_systemd ||
  die "kein systemd-Benutzerdienst läuft; --hook autostart oder --hook shell versuchen"
apply_settings
# one hook at a time (the keeper would not count a session twice, but a
# hook left over would still start one where the other is meant)
case $hook in
  keep) ;;
  systemd) add_systemd; remove_autostart; remove_shell ;;
  autostart) add_autostart; remove_systemd; remove_shell ;;
  shell) add_shell; remove_systemd; remove_autostart ;;
esac
if [ "$hook" = keep ] && systemd_on; then add_systemd; fi
hand_login "$(active_hook)"
told_begun
offer_import
