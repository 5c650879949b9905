#!/usr/bin/env bash
# Speed of the reports over a day list of 100 years: one build of the month
# overview and one statistics chart (twelve passes), in process; then
# `velkor report --year` as a whole process, as a script runs it.
# Usage: bench/reports.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: bench/reports.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/share/velkor/* "$work"/
/usr/bin/python3 "$here/reports_daylist.py" "$work/VKLISTE.DAX"
ls -l "$work/VKLISTE.DAX"
cd "$work" && "$build/bench/reports_bench"

# velkor report --year as a script runs it: the whole process, start to end
printf '01-01-2001\r\n 0 \r\n 0 \r\n0:00:00\r\n 0 \r\n' > "$work/VKDATEN.DAX"
/usr/bin/python3 - "$build/cli/velkor" "$work" <<'PY'
import subprocess, sys, time
velkor, work = sys.argv[1], sys.argv[2]
for fmt in ("text", "csv", "json"):
    ms = []
    for _ in range(50):
        t = time.perf_counter()
        subprocess.run([velkor, "--dir", work, "report", "--year", "2000", "--format", fmt],
                       check=True, stdout=subprocess.DEVNULL)
        ms.append((time.perf_counter() - t) * 1000)
    ms.sort()
    what = "velkor report --year 2000 --format %s" % fmt
    print("%-40s min %7.2f ms  median %7.2f ms  max %7.2f ms  (%d runs)" % (what, ms[0], ms[len(ms) // 2], ms[-1], len(ms)))
PY
