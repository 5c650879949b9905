#!/usr/bin/env bash
# Faults injected with strace into a session end that takes the day list's
# last entries back (a failing or killed write, fsync, rename, openat,
# unlink): the next program finds day list, state file and session log all
# old or all new.
. "$VK_SOURCE/tests/lib.sh"
fault_script session_takeback_faults.py "a fault run left a mix"
echo ok
