#!/usr/bin/env bash
# Faults injected into every correction of velkor with strace (a failing or
# killed write, fsync, rename, openat, unlink): the next program finds the
# day list, the state file and the log all old or all new.
. "$VK_SOURCE/tests/lib.sh"
fault_script velkor_correct_faults.py "a fault run left a mix"
echo ok
