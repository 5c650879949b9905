#!/usr/bin/env bash
# velkor-setup's closing words offer `velkor import --wtmp` when wtmp holds
# logins of the user from before the first day recorded, and say nothing of
# it once they are booked. The wtmp of the test is bound over
# /var/log/wtmp in a mount namespace of its own (root only), so the
# machine's own is never touched.
. "$VK_SOURCE/tests/lib.sh"
. "$VK_SOURCE/tests/install_lib.sh"
[ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null || skip "no mount namespace of our own (needs root)"
install_prefix
me=$(id -un)
/usr/bin/python3 - "$ROOT/wtmp" "$me" <<'PY'
import struct, sys, time
now = int(time.time())
rec = lambda typ, line, user, t: struct.pack("<hxxi32s4s32s256shhiii4i20x", typ, 1, line.encode(), b"", user.encode(),
                                             b"", 0, 0, 0, t, 0, 0, 0, 0, 0)
day = 86400
open(sys.argv[1], "wb").write(rec(7, "tty1", sys.argv[2], now - 10 * day) + rec(8, "tty1", "", now - 10 * day + 3600))
PY
# in the namespace: the set-up, the import, the set-up again
unshare -m --propagation private bash -c '
  mount --bind "$1/wtmp" /var/log/wtmp || exit 3
  cd / && velkor-setup --hook shell > "$1/first" 2>&1 || exit 4
  velkor import --wtmp > "$1/import" 2>&1 || exit 5
  velkor-setup --hook shell > "$1/again" 2>&1 || exit 6
' _ "$ROOT" || fail "in the namespace: step $? ($(cat "$ROOT"/first "$ROOT"/import "$ROOT"/again 2>/dev/null))"
grep -q "velkor import --wtmp" "$ROOT/first" || fail "no offer of the import: $(cat "$ROOT/first")"
grep -q "import --wtmp /var/log/wtmp --user $me" "$ROOT/import" || fail "the import: $(cat "$ROOT/import")"
! grep -q "velkor import" "$ROOT/again" || fail "offered again after the import: $(cat "$ROOT/again")"
# the machine's wtmp is as it was
[ "$(stat -c %i /var/log/wtmp 2>/dev/null)" != "$(stat -c %i "$ROOT/wtmp")" ] || fail "the test's wtmp is still bound"
echo ok
