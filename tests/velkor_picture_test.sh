#!/usr/bin/env bash
# velkor report --format svg: the year as a calendar of days and twelve
# monthly bars, a month as a bar per day with its active share. Each
# picture is rendered by rsvg-convert and by Chromium (headless screenshot)
# and read back pixel by pixel (tests/picture_check.py): a day of 8 h
# darker than one of 1 h, a bar twice as high for twice the hours, a cell
# for every day of a year (also a leap year), both renderers alike.
. "$VK_SOURCE/tests/lib.sh"
new_workdir
VELKOR=$VK_BIN/cli/velkor
command -v rsvg-convert > /dev/null || fail "rsvg-convert is missing (Debian package librsvg2-bin)"
command -v chromium > /dev/null || fail "chromium is missing (Debian package chromium)"
/usr/bin/python3 -c 'import PIL' 2> /dev/null || fail "python3-pil is missing"

write_state "$(date +%m-%d-%Y)" 0 0 100:00:00 0
# March 2026: 13 h (8, 1 and 4); April: 26 h; 05.03. listed with no time
entry() { printf '%s\r\n%s\r\n %s \r\n' "$@"; }
{
  entry 02.03.2026 08:00:00 2
  entry 03.03.2026 01:00:00 1
  entry 04.03.2026 04:00:00 1
  entry 05.03.2026 00:00:00 0
  entry 06.04.2026 08:00:00 1
  entry 07.04.2026 08:00:00 1
  entry 08.04.2026 08:00:00 1
  entry 09.04.2026 02:00:00 1
  entry 29.02.2024 05:00:00 1
} > "$WORK/VKLISTE.DAX"
# the active time of 02.03. is known, that of 04.03. is not
printf '02.03.2026 04:00:00\r\n02.03.2026 02:00:00\r\n' > "$WORK/VKAKTIV.DAX"

chromium_flags=(--headless --disable-gpu --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --hide-scrollbars --force-device-scale-factor=1)
# Chromium will not start as root without it; nobody else needs it
[ "$(id -u)" != 0 ] || chromium_flags+=(--no-sandbox)
render() {  # NAME: NAME.svg to NAME.rsvg.png and NAME.chromium.png
  local svg=$WORK/$1.svg w h profile
  rsvg-convert "$svg" -o "$WORK/$1.rsvg.png" || fail "rsvg-convert could not render $1"
  w=$(sed -n 's/^<svg [^>]* width="\([0-9.]*\)".*/\1/p' "$svg"); h=$(sed -n 's/^<svg [^>]* height="\([0-9.]*\)".*/\1/p' "$svg")
  profile=$(mktemp -d "$WORK/chromium.XXXXXX")
  timeout 120 chromium "${chromium_flags[@]}" --user-data-dir="$profile" --window-size="${w%.*},${h%.*}" \
    --screenshot="$WORK/$1.chromium.png" "file://$svg" > "$WORK/chromium.log" 2>&1 ||
    fail "chromium could not render $1: $(tail -3 "$WORK/chromium.log")"
  [ -s "$WORK/$1.chromium.png" ] || fail "chromium made no screenshot of $1"
}
for what in "year2026 --year 2026" "year2024 --year 2024" "month2026-03 --month 2026-03"; do
  set -- $what
  (cd "$WORK" && "$VELKOR" report "$2" "$3" --format svg > "$1.svg") || fail "report $2 $3 --format svg"
  /usr/bin/python3 -c 'import sys, xml.dom.minidom as m; m.parse(sys.argv[1])' "$WORK/$1.svg" ||
    fail "$1.svg is not well-formed XML"
  render "$1"
done
/usr/bin/python3 "$VK_SOURCE/tests/picture_check.py" "$WORK" || fail "the pictures as drawn"
echo ok
