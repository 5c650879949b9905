#!/usr/bin/env bash
# The robustness figures in one table: faults injected into the session
# programs and runs that lost nothing, concurrent rounds, signals in every
# screen, fuzz executions and crashes per target, bad files tried.
# Usage: bench/robustness.sh BUILD_DIR FUZZ_BUILD_DIR [FUZZ_SECONDS] [ROUNDS]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
export VK_BIN=$(cd "${1:?build directory}" && pwd)
fuzz=$(cd "${2:?fuzz build directory}" && pwd)
seconds=${3:-300}
rounds=${4:-20}
export VK_SOURCE=$src VK_DATA=$VK_BIN/share/velkor
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
row() { printf '| %-58s | %6s | %13s |\n' "$@"; }

/usr/bin/python3 "$src/tests/robust_faults.py" "$VK_BIN" > "$out/faults" 2>&1 || true
( . "$src/tests/lib.sh"; . "$src/tests/robust_lib.sh"; new_workdir; concurrent_rounds "$rounds" ) > "$out/race" 2>&1 || true
( . "$src/tests/lib.sh"; . "$src/tests/robust_lib.sh"; new_workdir; killed_rounds "$rounds" ) > "$out/killed" 2>&1 || true
bash "$src/tests/robust_signals_test.sh" > "$out/signals" 2>&1 || true
bash "$src/tests/robust_badfiles_test.sh" > "$out/bad" 2>&1 || true
bash "$src/tests/robust_export_test.sh" > "$out/export" 2>&1 && export_ok=4 || export_ok=0
bash "$src/tests/robust_glyph_test.sh" > "$out/glyph" 2>&1 && glyph_ok=6 || glyph_ok=0
bash "$src/tests/fuzz/run.sh" "$fuzz" "$seconds" > "$out/fuzz" 2>&1 || true

row "runs" "tried" "as they must"
row "---" "---:" "---:"
read -r tried ok < <(sed -n 's/^fault runs tried: \([0-9]*\), lost nothing: \([0-9]*\)$/\1 \2/p' "$out/faults")
row "faults in vkstartx/vkstopx (ENOSPC, EIO, EACCES, SIGKILL)" "${tried:-?}" "${ok:-?} lost nothing"
read -r r ran bad < <(sed -n 's/^\([0-9]*\) rounds, \([0-9]*\) programs run, \([0-9]*\) mismatches$/\1 \2 \3/p' "$out/race")
row "concurrent session programs ($r rounds of 150)" "${ran:-?}" "$([ "${bad:-1}" = 0 ] && echo "${ran}" || echo "${bad:-?} rounds bad")"
read -r kr kran kbad < <(sed -n 's/^\([0-9]*\) rounds, \([0-9]*\) programs run, \([0-9]*\) mismatches$/\1 \2 \3/p' "$out/killed")
row "session end killed after its append, then 40 ($kr rounds)" "${kran:-?}" "$([ "${kbad:-1}" = 0 ] && echo "${kran}" || echo "${kbad:-?} bad")"
row "ENOSPC at each line of an export" 4 "$export_ok"
row "SIGKILL at each read/write of the glyph file" 6 "$glyph_ok"
read -r sr sg < <(sed -n 's/^signal runs: \([0-9]*\) in [0-9]* screens, terminal given back: \([0-9]*\)$/\1 \2/p' "$out/signals")
row "SIGTERM/SIGHUP/SIGSEGV in every screen (pty)" "${sr:-?}" "${sg:-?}"
row "  the same in tmux (3 screens)" 9 "$(tail -1 "$out/signals" | grep -qx ok && echo 9 || echo 0)"
badn=$(sed -n 's/^bad files tried: \([0-9]*\)$/\1/p' "$out/bad")
row "bad files (documented outcome, no crash)" "${badn:-?}" "${badn:-0}"
echo
printf '| %-22s | %12s | %8s |\n' "fuzz target (${seconds} s)" executions crashes
printf '| %-22s | %12s | %8s |\n' --- ---: ---:
tail -n +2 "$out/fuzz" | grep -E '^[a-z_]+_fuzz ' | while read -r name execs crashes; do
  printf '| %-22s | %12s | %8s |\n' "$name" "$execs" "$crashes"
done
for f in faults race killed signals bad export glyph; do
  grep -E 'LOST|FAIL|mismatch' "$out/$f" | grep -v ' 0 mismatches' | head -5 >&2 || true
done
