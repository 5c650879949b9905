#!/usr/bin/env bash
# The installed bash completion of velkor and velkor-setup: bash-completion
# finds it below the prefix, sourcing it registers both commands, and a
# table of command lines (COMP_WORDS as bash hands them over, "=" a word of
# its own) gives the expected words. Dates are those of 05.01.2027: months
# and weeks go back a year and not beyond today, dates are the day list's
# recent days and today, in the form the word begun takes.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
install_prefix
# velkor runs under faketime, which the debug build's sanitizer must let come first
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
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

mkdir -p "$ROOT/cwd/sub" "$ROOT/cwd/nodes" "$ROOT/fakebin" "$WORKDIR" "$ROOT/cwd/zweit"
: > "$ROOT/cwd/out.prom"
# only date(1) and velkor see the fixed day: the shell itself runs as it is
printf '#!/bin/sh\nexec faketime "2027-01-05 09:00:00" /bin/date "$@"\n' > "$ROOT/fakebin/date"
printf '#!/bin/sh\nexec faketime "2027-01-05 09:00:00" "%s/bin/velkor" "$@"\n' "$PREFIX" > "$ROOT/fakebin/velkor"
chmod +x "$ROOT/fakebin/date" "$ROOT/fakebin/velkor"
# the working directory's day list: three days of the last 31, one before them
printf '01-05-2027\r\n 0 \r\n 0 \r\n10:00:00\r\n 0 \r\n' > "$WORKDIR/VKDATEN.DAX"
printf '%s\r\n' 01.11.2026 02:00:00 ' 1 ' 20.12.2026 02:00:00 ' 1 ' 28.12.2026 02:00:00 ' 1 ' \
  04.01.2027 02:00:00 ' 1 ' > "$WORKDIR/VKLISTE.DAX"
cp "$WORKDIR/VKDATEN.DAX" "$ROOT/cwd/zweit/"
printf '%s\r\n' 30.12.2026 01:00:00 ' 1 ' > "$ROOT/cwd/zweit/VKLISTE.DAX"
# the words offered for a command line whose last word is being typed
offered() {
  (cd "$ROOT/cwd" && PATH=$ROOT/fakebin:$PATH bash --norc -c '
    . "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    case $1 in velkor) _velkor ;; velkor-setup) _velkor_setup ;; esac
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " " | sed "s/ $//"' _ "$file" "$@")
}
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
velkor report --month 2027-0|2027-01
velkor report --month 2025|
velkor report --month 2026-0|2026-01 2026-02 2026-03 2026-04 2026-05 2026-06 2026-07 2026-08 2026-09
velkor report --month 1|10.2026 11.2026 12.2026
velkor report --month 01.|01.2026 01.2027
velkor report --year ''|2023 2024 2025 2026 2027
velkor report --week 2027-W0|2027-W01
velkor report --week 2026-W5|2026-W50 2026-W51 2026-W52 2026-W53
velkor report --week 2026-W0|2026-W01 2026-W02 2026-W03 2026-W04 2026-W05 2026-W06 2026-W07 2026-W08 2026-W09
velkor report --week 2025|
velkor report --week --f|--format --from
velkor report --week --fo|--format
velkor report --week 2027-W01 --fo|--format
velkor report --from ''|04.01.2027 05.01.2027 20.12.2026 28.12.2026
velkor report --from 2|20.12.2026 2026-12-20 2026-12-28 2027-01-04 2027-01-05 28.12.2026
velkor report --from 01.01.2027 --to 0|04.01.2027 05.01.2027
velkor remove ''|04.01.2027 05.01.2027 20.12.2026 28.12.2026
velkor remove 2027|2027-01-04 2027-01-05
velkor remove --|--dir --help --version
velkor add 04.01.2027 ''|
velkor add 04.01.2027 08:00:00 0|04.01.2027 05.01.2027
velkor add --force 2027-01-0|2027-01-04 2027-01-05
velkor set 28.12.2026 ''|
velkor --dir zweit remove ''|05.01.2027 30.12.2026
velkor --dir = zweit set 3|30.12.2026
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
# --week may stand without its value: the weeks and the options both; the
# weeks from the current one back to the same week a year before
got=$(offered velkor report --week '')
for w in 2026-W01 2026-W53 2027-W01; do
  case " $got " in *" $w "*) ;; *) fail "--week without $w: $got" ;; esac
done
case " $got " in *" --format "*) ;; *) fail "--week without the options after it: $got" ;; esac
case " $got " in *" 2027-W02 "*|*" 2025-"*) fail "weeks after today or before a year: $got" ;; esac

# every option the help text names is completed for some command
help=$(velkor --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
all=$( { for c in $C; do offered velkor "$c" --; echo; done; } | tr ' ' '\n' | grep . | sort -u)
missing=$(comm -23 <(echo "$help") <(echo "$all"))
[ -z "$missing" ] || fail "options of the help text not completed: $missing"
echo ok
