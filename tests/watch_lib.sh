# Helpers of the active-time tests. Source it after tests/lib.sh and
# new_workdir. A private bus (Debian's dbus-daemon) stands in for the system
# bus, and python3-dbusmock's logind template for logind: the programs find
# them through DBUS_SYSTEM_BUS_ADDRESS. Everything started ends at exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
VELKOR=$VK_BIN/cli/velkor
S=$VK_BIN/session
FAKEBOOT=$VK_BIN/tests/libvkfakeboot.so
# no real logind answers a test unless it starts its stand-in
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/velkor-test-bus
unset XDG_SESSION_ID DISPLAY
PYDBUS=/usr/bin/python3

# A private system bus with the logind stand-in on it; ARGS go to dbusmock.
start_bus() {
  command -v dbus-daemon > /dev/null || fail "dbus-daemon is missing (Debian package dbus)"
  $PYDBUS -c 'import dbusmock' 2> /dev/null || fail "python3-dbusmock is missing"
  dbus-daemon --session --address="unix:path=$WORK/bus" --nofork --print-address=3 3> "$WORK/bus.addr" \
    > "$WORK/bus.log" 2>&1 &
  at_exit "kill $! 2>/dev/null"
  for _ in $(seq 600); do [ -s "$WORK/bus.addr" ] && break; sleep 0.05; done
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$WORK/bus
  $PYDBUS -m dbusmock --system --template logind "$@" > "$WORK/mock.log" 2>&1 &
  at_exit "kill $! 2>/dev/null"
}

# A private bus with the logind stand-in and one session $1 (its object path in SESSION).
start_logind() {
  start_bus
  SESSION=/org/freedesktop/login1/session/$1
  for _ in $(seq 300); do mock AddSession "'$1'" "'seat0'" "$(id -u)" "'$(id -un)'" True > /dev/null 2>&1 && return; sleep 0.1; done
  fail "the logind stand-in does not answer: $(cat "$WORK/mock.log")"
}

# mock METHOD ARGS...: a method of the stand-in's mock interface on the manager
mock() {
  local method=$1; shift
  $PYDBUS - "$method" "$@" <<'PY'
import sys, dbus
obj = dbus.SystemBus().get_object("org.freedesktop.login1", "/org/freedesktop/login1")
args = [eval(a, {"dbus": dbus, "True": True, "False": False}) for a in sys.argv[2:]]
obj.get_dbus_method(sys.argv[1], "org.freedesktop.DBus.Mock")(*args)
PY
}

# hints LOCKED IDLE IDLE-SINCE: the session's hints changed (PropertiesChanged)
hints() {
  $PYDBUS - "$SESSION" "$1" "$2" "$3" <<'PY'
import sys, dbus
obj = dbus.SystemBus().get_object("org.freedesktop.login1", sys.argv[1])
props = {"LockedHint": sys.argv[2] == "locked", "IdleHint": sys.argv[3] == "idle",
         "IdleSinceHint": dbus.UInt64(int(sys.argv[4]) * 1000000)}
obj.UpdateProperties("org.freedesktop.login1.Session", props, dbus_interface="org.freedesktop.DBus.Mock")
PY
}

# at LOCAL-TIME BOOTTIME MONOTONIC PROGRAM [ARG]: run in the working
# directory at that time, the clocks since boot faked; output in $out, exit status 0 or fail
at() {
  local rc=0
  out=$(cd "$WORK" && LD_PRELOAD="$FAKEBOOT:$VK_FAKETIME_LIB" FAKETIME="@$1" VK_FAKE_BOOT_ID=boot-a \
    VK_FAKE_BOOTTIME=$2 VK_FAKE_MONOTONIC=$3 "${@:4}" < /dev/null 2> "$WORK/err") || rc=$?
  [ "$rc" = 0 ] || { cat "$WORK/err" >&2; fail "$4 ${5:-} at $1: exit status $rc"; }
}
epoch() { date -u -d "$1" +%s; }

# expect FILE BYTES (printf format)
expect() {
  [ "$(od -c < "$WORK/$1")" = "$(printf "$2" | od -c)" ] || { od -c "$WORK/$1" >&2; fail "$1 is not as expected"; }
}

# The logind stand-in alone, its method calls logged to $WORK/calls (no
# session yet): for the keeper, which follows the user's sessions.
start_logind_only() {
  start_bus -l "$WORK/calls"
  for _ in $(seq 300); do mock AddSeat "'seat0'" > /dev/null 2>&1 && return; sleep 0.1; done
  fail "the logind stand-in does not answer: $(cat "$WORK/mock.log")"
}

# logind ACTION ID [ARG]: a session of this user comes (new ID [TYPE [CLASS]]),
# goes (gone ID), or changes (state ID STATE; lock ID; unlock ID; idle ID
# SINCE; busy ID), with the signals logind sends; sleep/wake: PrepareForSleep.
logind() {
  $PYDBUS - "$(id -u)" "$(id -un)" "$@" <<'PY'
import sys, dbus
uid, name, action = int(sys.argv[1]), sys.argv[2], sys.argv[3]
bus = dbus.SystemBus()
mgr = bus.get_object("org.freedesktop.login1", "/org/freedesktop/login1")
mock = dbus.Interface(mgr, "org.freedesktop.DBus.Mock")
M = "org.freedesktop.login1.Manager"
S = "org.freedesktop.login1.Session"
def session(i):
    return bus.get_object("org.freedesktop.login1", "/org/freedesktop/login1/session/" + i)
def update(i, props):
    session(i).UpdateProperties(S, props, dbus_interface="org.freedesktop.DBus.Mock")
if action == "new":
    i = sys.argv[4]
    path = mock.AddSession(i, "seat0", dbus.UInt32(uid), name, True)
    props = {"Type": sys.argv[5] if len(sys.argv) > 5 else "x11"}
    if len(sys.argv) > 6:
        props["Class"] = sys.argv[6]
    session(i).UpdateProperties(S, props, dbus_interface="org.freedesktop.DBus.Mock")
    mock.EmitSignal(M, "SessionNew", "so", [i, dbus.ObjectPath(path)])
elif action == "gone":
    i = sys.argv[4]
    path = "/org/freedesktop/login1/session/" + i
    mock.RemoveObject(path)
    mock.EmitSignal(M, "SessionRemoved", "so", [i, dbus.ObjectPath(path)])
elif action == "state":
    update(sys.argv[4], {"State": sys.argv[5]})
elif action in ("lock", "unlock"):
    update(sys.argv[4], {"LockedHint": action == "lock"})
elif action == "idle":
    update(sys.argv[4], {"IdleHint": True, "IdleSinceHint": dbus.UInt64(int(sys.argv[5]) * 1000000)})
elif action == "busy":
    update(sys.argv[4], {"IdleHint": False})
elif action in ("sleep", "wake"):
    mock.EmitSignal(M, "PrepareForSleep", "b", [action == "sleep"])
PY
}
