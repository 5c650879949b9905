
# The candidate values of an option: KIND of _velkor_kinds, the word typed so far.
_velkor_values() {
  local kind=$1 cur=$2 y m w last
  case $kind in
    dir) compgen -d -- "$cur" ;;
    file) compgen -f -- "$cur" ;;
    month)
      y=$(date +%Y)
      for y in "$y" $((y - 1)); do
        for m in 01 02 03 04 05 06 07 08 09 10 11 12; do echo "$y-$m"; done
      done | grep -- "^$cur"
      ;;
    year)
      y=$(date +%Y)
      compgen -W "$y $((y - 1)) $((y - 2)) $((y - 3)) $((y - 4))" -- "$cur"
      ;;
    week)
      # the weeks of this ISO year (28 December is always in its last week)
      y=$(date +%G)
      last=$(date -d "$y-12-28" +%V)
      for ((w = 1; w <= 10#$last; w++)); do printf '%s-W%02d\n' "$y" "$w"; done | grep -- "^$cur"
      ;;
    date) compgen -W "$(date +%d.%m.%Y)" -- "$cur" ;;
  esac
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
  if [[ -n $kind && $prev == --* ]]; then
    if [[ $kind == words ]]; then
      mapfile -t COMPREPLY < <(compgen -W "${_velkor_words["$cmd $prev"]-${_velkor_words[$prev]-}}" -- "$cur")
    else
      mapfile -t COMPREPLY < <(_velkor_values "$kind" "$cur")
    fi
    # a value that may be left out: the options may follow at once
    [[ -z ${_velkor_optional[$prev]-} || -n $cur ]] && return 0
  fi
  if [[ $cur == -* || ( -n $kind && -z $cur ) ]]; then
    local options=$_velkor_global
    [[ -n $cmd ]] && options+=" ${_velkor_options[$cmd]-}"
    mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "$options" -- "$cur")
  elif [[ -z $cmd ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$_velkor_commands" -- "$cur")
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
