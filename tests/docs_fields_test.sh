#!/usr/bin/env bash
# The lists of the output's fields in the README and in velkor(1), English
# and German, are the ones the output is written from: cli/fielddoc prints
# them from velkor's tables, and the text between the marker lines of each
# document must be exactly that. A new column, member or metric without its
# line in the manual fails here. The lists also agree with what velkor
# really writes: the CSV header lines, the JSON members, the metrics.
. "$VK_SOURCE/tests/lib.sh"
new_workdir
FIELDDOC=$VK_BIN/cli/fielddoc
V=$VK_BIN/cli/velkor
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

# the lines strictly between the line starting with $2 and the line $3
# (through the environment: awk -v would take the backslash of roff's comment for an escape)
between() { B=$2 E=$3 awk 'index($0, ENVIRON["B"]) == 1 { on = 1; next } $0 == ENVIRON["E"] { on = 0 } on' "$1"; }
for doc in "README.md markdown <!--_fields: <!--_end_of_fields_-->" \
  "data/man/velkor.1 man-en .\\\"_fields: .\\\"_end_of_fields" \
  "data/man/de/velkor.1 man-de .\\\"_fields: .\\\"_end_of_fields"; do
  read -r file form begin end <<<"$doc"
  begin=${begin//_/ } end=${end//_/ }
  grep -qF -- "$begin" "$VK_SOURCE/$file" || fail "$file has no line starting with '$begin'"
  "$FIELDDOC" "$form" > "$WORK/want" || fail "fielddoc $form"
  between "$VK_SOURCE/$file" "$begin" "$end" > "$WORK/got"
  diff -u "$WORK/want" "$WORK/got" > "$WORK/diff" ||
    fail "$file: the fields differ from velkor's tables (cmake --build --preset release --target fielddocs puts them right):
$(cat "$WORK/diff")"
done

# and the tables are what velkor writes
write_state "$(date +%m-%d-%Y)" 0 0 1:00:00 0
printf '%s\r\n' 02.03.2026 01:00:00 ' 1 ' > "$WORK/VKLISTE.DAX"
listed() { "$FIELDDOC" markdown | awk -F'|' -v key="$1" 'index($2, key) { print $3 }' | tr -d '` ' | tr ',' '\n' | grep .; }
velkor() { (cd "$WORK" && "$V" "$@"); }
[ "$(velkor report --month 2026-03 --format csv | head -1 | tr ',' '\n')" = "$(listed 'report --format csv`, a month')" ] || fail "the CSV columns of a month"
[ "$(velkor report --year 2026 --format csv | head -1 | tr ',' '\n')" = "$(listed 'report --format csv`, a year')" ] || fail "the CSV columns of a year"
members() { /usr/bin/python3 -c 'import json, sys
o = json.load(sys.stdin)
for k in sys.argv[1:]: o = o[k] if not isinstance(o, list) else o[0]
print("\n".join(o))' "$@"; }
[ "$(velkor status --json | members)" = "$(listed 'status --json')" ] || fail "the members of status --json"
[ "$(velkor report --week 2026-W10 --format json | members)" = "$(listed 'json`, a week')" ] || fail "the members of a week"
[ "$(velkor report --month 2026-03 --format json | members days 0)" = "$(listed 'report --format json`, each of days')" ] || fail "a day's members"
[ "$(velkor report --year 2026 --format json | members months 0)" = "$(listed 'report --format json`, each of months')" ] || fail "a month's members"
[ "$(velkor report --year 2026 --format json | members total)" = "$(listed 'report --format json`, total')" ] || fail "the total's members"
[ "$(velkor sessions --month 2026-03 --format csv | head -1 | tr ',' '\n')" = "$(listed 'sessions --format csv')" ] ||
  fail "the CSV columns of sessions"
# a session booked by hand, so that the sessions' JSON has a row
velkor add 01.03.2026 08:00:00 09:00:00 > /dev/null
[ "$(velkor sessions --month 2026-03 --format json | members sessions 0)" = "$(listed 'sessions --format json')" ] ||
  fail "a session's members"
# over two PCs: a copy of this one beside it; CSV's columns before the PCs' own
zwei=$(mktemp -d "${TMPDIR:-/tmp}/vktest.XXXXXX")
at_exit "rm -rf '$zwei'"
cp "$WORK"/VK*.DAX "$zwei"/
several() { velkor --dir "$WORK" --dir "$zwei" "$@"; }
[ "$(several report --month 2026-03 --format csv | head -1 | cut -d, -f1-3 | tr ',' '\n')" = \
  "$(listed 'dir B --format csv`, a month')" ] || fail "the CSV columns of a month over two PCs"
[ "$(several report --year 2026 --format csv | head -1 | cut -d, -f1-3 | tr ',' '\n')" = \
  "$(listed 'dir B --format csv`, a year')" ] || fail "the CSV columns of a year over two PCs"
[ "$(several report --month 2026-03 --format json | members days 0)" = "$(listed 'dir B --format json`, each of days')" ] ||
  fail "a day's members over two PCs"
[ "$(several report --year 2026 --format json | members months 0)" = "$(listed 'dir B --format json`, each of months')" ] ||
  fail "a month's members over two PCs"
[ "$(several report --year 2026 --format json | members total)" = "$(listed 'dir B --format json`, total')" ] ||
  fail "the total's members over two PCs"
[ "$(several sessions --month 2026-03 --format csv | head -1 | tr ',' '\n')" = "$(listed 'sessions --dir A --dir B --format csv')" ] ||
  fail "the CSV columns of sessions over two PCs"
[ "$(several sessions --month 2026-03 --format json | members sessions 0)" = \
  "$(listed 'sessions --dir A --dir B --format json')" ] || fail "a session's members over two PCs"
# the metrics as written, today's active time known so that it has a sample
printf '%s 00:10:00\r\n' "$(date +%d.%m.%Y)" > "$WORK/VKAKTIV.DAX"
[ "$(velkor metrics | sed -n 's/^\(velkor_[a-z_]*\).*/\1/p' | grep -v '^$' | uniq)" = "$(listed '`metrics`')" ] ||
  fail "the metrics: $(velkor metrics | grep -v '^#')"
echo ok
