#!/usr/bin/env bash
# The installed bash completion of velkor and velkor-setup: bash-completion
# finds it below the prefix, sourcing it registers both commands, and a
# table of command lines (COMP_WORDS as bash hands them over, "=" a word of
# its own) gives the expected words. Dates are those of 05.01.2027.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
install_prefix
file=$PREFIX/share/bash-completion/completions/velkor
[ -f "$file" ] && [ -f "$PREFIX/share/bash-completion/completions/velkor-setup" ] || fail "no completion files installed"

# sourced by hand and loaded by bash-completion on demand (it looks in $XDG_DATA_DIRS)
[ "$(bash --norc -c ". '$file'; complete -p velkor; complete -p velkor-setup")" = "complete -F _velkor velkor
complete -F _velkor_setup velkor-setup" ] || fail "complete -p after sourcing: $(bash --norc -c ". '$file'; complete -p velkor velkor-setup" 2>&1)"
if [ -r /usr/share/bash-completion/bash_completion ]; then
  got=$(XDG_DATA_DIRS=$PREFIX/share bash --norc -c '. /usr/share/bash-completion/bash_completion
    __load_completion velkor-setup && complete -p velkor-setup' 2>&1)
  [ "$got" = "complete -F _velkor_setup velkor-setup" ] || fail "bash-completion did not load it: $got"
fi

mkdir -p "$ROOT/cwd/sub" "$ROOT/cwd/nodes" "$ROOT/fakebin"
: > "$ROOT/cwd/out.prom"
# only date(1) sees the fixed day: the shell itself runs as it is
printf '#!/bin/sh\nexec faketime "2027-01-05 09:00:00" /bin/date "$@"\n' > "$ROOT/fakebin/date"
chmod +x "$ROOT/fakebin/date"
# the words offered for a command line whose last word is being typed
offered() {
  (cd "$ROOT/cwd" && PATH=$ROOT/fakebin:$PATH bash --norc -c '
    . "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    case $1 in velkor) _velkor ;; velkor-setup) _velkor_setup ;; esac
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " " | sed "s/ $//"' _ "$file" "$@")
}
W=$(printf '2027-W%02d ' $(seq 1 9)); W=${W% }
# the subcommands as the help text lists them (two blanks, then the name)
C=$(velkor --help | sed -n '/^Befehle:/,/^$/s/^  \([a-z][a-z]*\).*/\1/p' | sort | tr '\n' ' '); C=${C% }
case " $C " in *" report "*) ;; *) fail "no subcommands in the help text: $C" ;; esac
while IFS='|' read -r line want; do
  [ -n "$line" ] || continue
  eval "words=($line)"
  got=$(offered "${words[@]}")
  [ "$got" = "$(eval "echo $want")" ] || fail "[$line]: offered [$got], expected [$(eval "echo $want")]"
done <<'CASES'
velkor ''|$C
velkor re|remove repair report
velkor se|sessions set
velkor -|--dir --help --version
velkor report --|--dir --format --from --help --hours --month --to --version --week --year
velkor report --hours ''|clock decimal
velkor sessions --format ''|csv json text
velkor status --|--dir --help --json --version
velkor add --|--dir --force --help --version
velkor metrics --o|--output
velkor report --format ''|csv json svg text
velkor report --format = j|json
velkor report --month 2026-1|2026-10 2026-11 2026-12
velkor report --month 2027-0|2027-01 2027-02 2027-03 2027-04 2027-05 2027-06 2027-07 2027-08 2027-09
velkor report --year ''|2023 2024 2025 2026 2027
velkor report --week 2027-W0|$W
velkor report --from ''|05.01.2027
velkor report --from 01.01.2027 --to 0|05.01.2027
velkor --dir s|sub
velkor --dir report ''|$C
velkor --dir = sub st|status
velkor metrics --output o|out.prom
velkor report --month 2027-01 ''|
velkor-setup --|--help --hook --idle --metrics --status --version
velkor-setup --idle 1|10 15
velkor-setup --hook ''|auto autostart none shell systemd
velkor-setup --hook = s|shell systemd
velkor-setup --metrics n|nodes none
CASES
# --week may stand without its value: the weeks and the options both
got=$(offered velkor report --week '')
case " $got " in *" 2027-W52 "*) ;; *) fail "--week without its weeks: $got" ;; esac
case " $got " in *" --format "*) ;; *) fail "--week without the options after it: $got" ;; esac
case " $got " in *" 2027-W53 "*) fail "2027 has no week 53: $got" ;; esac

# every option the help text names is completed for some command
help=$(velkor --help | grep -o -- '--[a-z]*' | sort -u)
all=$( { for c in $C; do offered velkor "$c" --; echo; done; } | tr ' ' '\n' | grep . | sort -u)
missing=$(comm -23 <(echo "$help") <(echo "$all"))
[ -z "$missing" ] || fail "options of the help text not completed: $missing"
echo ok
