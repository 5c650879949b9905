#!/usr/bin/env bash
# No installed program holds a test stand-in: no symbol that a *_fake.cpp
# defines (memory backend, scripted input, sound capture, test clock, test
# directory, fixtures) is defined in a program the install puts in place.
source "$(dirname "$0")/lib.sh"
command -v nm >/dev/null || exit 77
new_workdir
cmake --install "$VK_BIN" --prefix "$WORK/prefix" >/dev/null

# what the stand-ins define (mangled names, one a line)
find "$VK_BIN" -name 'libvk_*_fakes.a' -exec nm --defined-only --extern-only {} + 2>/dev/null |
  awk 'NF == 3 && $2 ~ /[TDBR]/ {print $3}' | sort -u > "$WORK/standins"
grep -q ScriptClear "$WORK/standins" || fail "the stand-in libraries define no ScriptClear: nothing to check against"

programs=0
for prog in "$WORK"/prefix/bin/*; do
  [ -f "$prog" ] && head -c 4 "$prog" | grep -q ELF || continue
  programs=$((programs + 1))
  nm --defined-only "$prog" | awk 'NF == 3 {print $3}' | sort -u > "$WORK/defined"
  held=$(comm -12 "$WORK/standins" "$WORK/defined" | c++filt | head -5)
  [ -z "$held" ] || fail "$(basename "$prog") holds stand-ins: $held"
done
[ "$programs" -ge 5 ] || fail "only $programs programs installed"
echo "ok: $programs programs, none holds a stand-in"
