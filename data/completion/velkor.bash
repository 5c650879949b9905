
# The day list's recent days as the report writes them (YYYY-MM-DD), at
# most the last ten of the last 31 days, of the working directory velkor
# uses (--dir on the command line, else its own). Nothing when it answers
# nothing.
_velkor_recent_days() {
  local today from dir=() i w
  for ((i = 1; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == --dir ]] || continue
    w=${COMP_WORDS[i + 1]-}
    [[ $w == = ]] && w=${COMP_WORDS[i + 2]-}
    [[ $w == "~/"* ]] && w=$HOME/${w#"~/"}
    [[ -n $w ]] && dir=(--dir "$w")
  done
  today=$(date +%Y-%m-%d) || return 0
  from=$(date -d "$today -31 days" +%Y-%m-%d) || return 0
  velkor "${dir[@]}" report --from "$from" --to "$today" --format csv 2> /dev/null < /dev/null |
    tail -n +2 | cut -d, -f1 | grep -E '^[0-9]{4}-[0-9]{2}-[0-9]{2}$' | tail -n 10
}

# Dates in the form the word begun takes: German (as the programs show
# them) when nothing is typed yet, else those of both forms that fit.
_velkor_dates() {
  local cur=$1 iso
  iso=$({ _velkor_recent_days; date +%Y-%m-%d; } | sort -u)
  [[ -n $iso ]] || return 0
  [[ -n $cur ]] && printf '%s\n' "$iso"
  printf '%s\n' "$iso" | awk -F- '{ print $3 "." $2 "." $1 }'
}

# The months from the current one back over the last year (JJJJ-MM, and
# MM.JJJJ once something is typed).
_velkor_months() {
  local cur=$1 y m i
  y=$(date +%Y) m=$(date +%m)
  m=$((10#$m))
  for ((i = 0; i <= 12; i++)); do
    printf '%04d-%02d\n' "$y" "$m"
    [[ -n $cur ]] && printf '%02d.%04d\n' "$m" "$y"
    ((m -= 1)) || { m=12; ((y -= 1)); }
  done
}

# The ISO weeks from the current one back to the same week a year before
# (28 December is always in its year's last week).
_velkor_weeks() {
  local y w last first
  y=$(date +%G) w=$(date +%V)
  w=$((10#$w))
  last=$(date -d "$((y - 1))-12-28" +%V)
  for ((first = w; first <= 10#$last; first++)); do printf '%s-W%02d\n' $((y - 1)) "$first"; done
  for ((first = 1; first <= w; first++)); do printf '%s-W%02d\n' "$y" "$first"; done
}

# The lines of standard input that begin with $1 (taken as it is, not as a pattern).
_velkor_starting() {
  local line
  while IFS= read -r line; do [[ $line == "$1"* ]] && printf '%s\n' "$line"; done
  return 0
}

# The candidate values of an option: KIND of _velkor_kinds, the word typed so far.
_velkor_values() {
  local kind=$1 cur=$2 y
  case $kind in
    dir) compgen -d -- "$cur" ;;
    file) compgen -f -- "$cur" ;;
    month) _velkor_months "$cur" | _velkor_starting "$cur" ;;
    year)
      y=$(date +%Y)
      compgen -W "$y $((y - 1)) $((y - 2)) $((y - 3)) $((y - 4))" -- "$cur"
      ;;
    week) _velkor_weeks | _velkor_starting "$cur" ;;
    date) _velkor_dates "$cur" | _velkor_starting "$cur" ;;
    # the shell's own process: the login a keeper is handed
    pid) compgen -W "$$" -- "$cur" ;;
    seconds) compgen -W "300" -- "$cur" ;;
  esac
}

# The kind of the word at COMP_CWORD among the words of CMD (after it, not
# options or their values), from _velkor_wordkinds; "" for none.
_velkor_word_kind() {
  local cmd=$1 i n=0 at=0 w prev kinds
  kinds=(${_velkor_wordkinds[$cmd]-})
  for ((i = 1; i < COMP_CWORD; i++)); do
    w=${COMP_WORDS[i]} prev=${COMP_WORDS[i - 1]}
    if [[ $w == "$cmd" && $at == 0 ]]; then at=$i; continue; fi
    ((at)) || continue
    [[ $w == -* || $w == = || $prev == = ]] && continue
    [[ -n ${_velkor_kinds[$prev]-} && -z ${_velkor_optional[$prev]-} ]] && continue
    ((n += 1))
  done
  ((at)) && printf '%s' "${kinds[n]-}"
}

_velkor() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev="" i w cmd=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # bash splits --option=value at the "=": the option is the word before it
  if [[ $cur == = ]]; then
    cur=""
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  # the subcommand: the first word that is one and is no option's value
  for ((i = 1; i < COMP_CWORD; i++)); do
    w=${COMP_WORDS[i]}
    if [[ -n ${_velkor_kinds[${COMP_WORDS[i - 1]}]-} && -z ${_velkor_optional[${COMP_WORDS[i - 1]}]-} ]]; then
      continue
    fi
    if [[ " $_velkor_commands " == *" $w "* ]]; then
      cmd=$w
      break
    fi
  done
  COMPREPLY=()
  local kind=${_velkor_kinds[$prev]-}
  # a value that may be left out: an option typed in its place is one
  [[ -n ${_velkor_optional[$prev]-} && $cur == -* ]] && kind=""
  if [[ -n $kind && $prev == --* ]]; then
    if [[ $kind == words ]]; then
      mapfile -t COMPREPLY < <(compgen -W "${_velkor_words["$cmd $prev"]-${_velkor_words[$prev]-}}" -- "$cur")
    else
      mapfile -t COMPREPLY < <(_velkor_values "$kind" "$cur")
    fi
    # with nothing typed yet the options may follow at once
    [[ -z ${_velkor_optional[$prev]-} || -n $cur ]] && return 0
  fi
  if [[ $cur == -* || ( -n $kind && -z $cur ) ]]; then
    local options=$_velkor_global
    [[ -n $cmd ]] && options+=" ${_velkor_options[$cmd]-}"
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "$options" -- "$cur")
  elif [[ -z $cmd ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$_velkor_commands" -- "$cur")
  elif [[ $(_velkor_word_kind "$cmd") == date ]]; then
    mapfile -t COMPREPLY < <(_velkor_values date "$cur")
  fi
  return 0
}

# velkor-setup is a shell script without tables: its options are listed here.
_velkor_setup() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  if [[ $cur == = ]]; then
    cur=""
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  COMPREPLY=()
  case $prev in
    --hook) mapfile -t COMPREPLY < <(compgen -W "auto systemd autostart shell none" -- "$cur"); return 0 ;;
    --metrics) mapfile -t COMPREPLY < <(compgen -W "none" -- "$cur"; compgen -d -- "$cur"); return 0 ;;
    --idle) mapfile -t COMPREPLY < <(compgen -W "5 10 15 30 60" -- "$cur"); return 0 ;;
  esac
  mapfile -t COMPREPLY < <(compgen -W "--hook --metrics --idle --status --help --version" -- "$cur")
  return 0
}

complete -F _velkor velkor
complete -F _velkor_setup velkor-setup
