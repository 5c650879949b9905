#!/usr/bin/env bash
# velkors' status line read second by second in tmux, over midnight and
# across a sleep: every second shown has exactly the figures a stop at that
# second books. The clocks since boot follow the faked wall clock (our
# preload); the sleep is an hour added to the wall and boot clocks, not to
# the monotonic one, while velkors runs.
. "$VK_SOURCE/tests/lib.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
S=$VK_BIN/session
FAKEBOOT=$VK_BIN/tests/libvkfakeboot.so
[ -n "$VK_FAKETIME_LIB" ] || fail "libfaketime not found"
new_workdir
echo 0 > "$WORK/slept"
clocks() {  # LOCAL-TIME COMMAND...: the clocks run from LOCAL-TIME on, plus the slept seconds
  echo "cd '$WORK' && TZ=UTC LD_PRELOAD='$FAKEBOOT:$VK_FAKETIME_LIB' FAKETIME='@$1' FAKETIME_DONT_FAKE_MONOTONIC=1" \
    "VK_FAKE_CLOCKS=wall VK_FAKE_SLEPT_FILE='$WORK/slept' VK_FAKE_BOOT_ID=boot-a ${*:2}"
}

# an hour's use earlier that day; the session begins at 23:59:40
write_state 03-03-1994 0 3600 1:00:00 1
sh -c "$(clocks '1994-03-03 23:59:40' "$S/vkstartx") </dev/null >/dev/null" || fail "vkstartx"
tmux_start sh -c "$(clocks '1994-03-03 23:59:48' "$VK_BIN/main/velkors"); sleep 600"
tmux_wait_for "Aktuell:" 20

# Row 1's time and row 25's figures of each frame, until the time shows $1.
frames() {
  local i=0
  until grep -q "^$1 " "$WORK/frames" 2>/dev/null; do
    i=$((i + 1)); [ "$i" -lt 400 ] || { tmux_screen >&2; fail "the clock never showed $1"; }
    tmux_screen | sed -n '1s/.*\([0-2][0-9]:[0-5][0-9]:[0-5][0-9]\).*/\1/p;25p' | paste -sd ' ' >> "$WORK/frames"
    sleep 0.1
  done
}
frames 00:00:06
echo 3600 > "$WORK/slept"  # asleep for an hour, as the machine's clocks tell it
frames 01:00:17

# Each distinct second: before midnight the earlier hour and the session;
# after it the session's part since midnight and "Sitzung" 1 (what a stop
# leaves for today); after the wake-up an hour less, at the clock's pace.
python3 - "$WORK/frames" <<'EOF'
import re, sys
def sec(t):
    h, m, s = map(int, t.split(":"))
    return h * 3600 + m * 60 + s
def hms(n):
    return "%02d:%02d:%02d" % (n // 3600, n // 60 % 60, n % 60)
start = sec("23:59:40") - 86400  # of the day before
seen = {}
for line in open(sys.argv[1]):
    m = re.match(r"(\d\d:\d\d:\d\d) +Aktuell: (\S+) .  Heute: (\S+) .  Sitzung: *(-?\d+)  .  Gesamtzeit: ([0-9:]+)", line)
    if not m:
        continue
    t = sec(m.group(1))
    if t > 80000:
        t -= 86400  # before midnight
    seen[t] = m.groups()[1:]
before = [t for t in seen if t < 0]
night = [t for t in seen if 0 <= t < 3600]
woken = [t for t in seen if t >= 3600]
if len(before) < 5 or len(night) < 4 or len(woken) < 6:
    sys.exit("too few seconds shown: %d before midnight, %d after, %d after the wake-up" % (len(before), len(night), len(woken)))
# the sleep began after 00:00:06 and before the first second shown after it: no awake time is lost or doubled
for t in sorted(seen):
    awake = t - start - (3600 if t >= 3600 else 0)
    today = 3600 + awake if t < 0 else awake - 20
    want = (hms(awake), hms(today), "2" if t < 0 else "1", "1:%02d:%02d" % (awake // 60, awake % 60))
    if seen[t] != want:
        sys.exit("at %s the line shows %s, a stop would book %s" % (hms(t % 86400), seen[t], want))
EOF
echo ok
