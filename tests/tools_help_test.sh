#!/usr/bin/env bash
# The shipped help text keeps up with the commands it describes: every
# subcommand that "velkor --help" lists and every login hook that
# "velkor-setup --help" offers is explained in it, and every line fits the
# 78 columns of the help viewer (a longer one is cut off on screen).
. "$VK_SOURCE/tests/lib.sh"
help=$VK_DATA/vkread.txt
[ -f "$help" ] || fail "no help text at $help"
text=$(iconv -f CP437 -t UTF-8 "$help" | tr -d '\r')
[ "$(wc -l <"$help")" -le 400 ] || fail "more than 400 lines"
long=$(awk '{ sub(/\r$/, "") } length > 78 { print NR ": " length }' "$help")
[ -z "$long" ] || fail "lines wider than the viewer: $long"

commands=$("$VK_BIN/cli/velkor" --help | sed -n '/^Befehle:/,/^$/p' | awk '/^  [a-z]/ { print $1 }')
[ -n "$commands" ] || fail "velkor --help lists no commands"
for c in $commands; do
  grep -qF "velkor $c" <<<"$text" || fail "the help text does not explain \"velkor $c\""
done
hooks=$(bash "$VK_SOURCE/setup/velkor-setup.sh" --help | grep -o -- '--hook [a-z]*' | sort -u)
[ -n "$hooks" ] || fail "velkor-setup --help lists no hooks"
while read -r hook; do
  grep -qF -- "velkor-setup $hook" <<<"$text" || fail "the help text does not explain \"velkor-setup $hook\""
done <<<"$hooks"
grep -qF "~/.local/share/velkor" <<<"$text" || fail "the help text does not say where the files live"
echo "ok"
