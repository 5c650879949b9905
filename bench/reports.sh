#!/usr/bin/env bash
# Speed of the reports over a day list of 100 years: one build of the month
# overview and one statistics chart (twelve passes), in process.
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
