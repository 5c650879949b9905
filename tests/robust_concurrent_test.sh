#!/usr/bin/env bash
# 50 vkstartx beside 50 vkstopx (and 50 vkstartx that race to close the day
# before) on one working directory, round after round: every session is
# counted and no day enters the list twice.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/robust_lib.sh"
new_workdir
concurrent_rounds 3 || fail "sessions were lost or a day was entered twice"
