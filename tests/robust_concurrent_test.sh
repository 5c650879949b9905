#!/usr/bin/env bash
# 50 vkstartx beside 50 vkstopx (and 50 vkstartx that race to close the day
# before) on one working directory, round after round: every session is
# counted and no day enters the list twice. Then rounds that begin with a
# session end killed just after it listed the day before: the programs that
# follow, of either kind, list that day no second time.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/robust_lib.sh"
new_workdir
concurrent_rounds 3 || fail "sessions were lost or a day was entered twice"
command -v strace >/dev/null || { echo "no strace: no killed rounds"; exit 0; }
rm -rf "$WORK"
new_workdir
killed_rounds 3 || fail "after a killed session end a day was listed twice or a file left damaged"
