# Helpers of the installation tests. Source it after tests/lib.sh.

# Installs the build into a fresh temporary prefix $PREFIX and gives the test
# a private user: $HOME, XDG directories, no reachable session bus or user
# service manager (a real one must never see these tests), and $WORKDIR, the
# user's working directory that the set-up makes. $1 names the prefix below
# the temporary directory (default "prefix").
install_prefix() {
  ROOT=$(mktemp -d "${TMPDIR:-/tmp}/vkinst.XXXXXX")
  at_exit 'stop_keeper "$WORKDIR" "$ROOT/data/velkor"; rm -rf "$ROOT"'
  PREFIX=$ROOT/${1:-prefix}
  cmake --install "$VK_BIN" --prefix "$PREFIX" >/dev/null
  export HOME=$ROOT/home
  mkdir -p "$HOME" "$ROOT/run"
  chmod 700 "$ROOT/run"
  export XDG_RUNTIME_DIR=$ROOT/run
  unset XDG_DATA_HOME XDG_CONFIG_HOME DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY XDG_SESSION_ID
  # nor logind: the keepers the set-up starts count the hooks' logins
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/velkor-test-bus
  WORKDIR=$HOME/.local/share/velkor
  export PATH="$PREFIX/bin:$PATH"
}

# Replaces the installed programs by stubs that log their name and
# arguments to $ROOT/log, for tests of when and with what the hooks run
# them (real_programs puts the real ones back). They also write to standard
# output and error, which a quiet hook hides, and fail while $ROOT/failing
# exists; each waits after its log line while $ROOT/hold.NAME exists.
stub_programs() {
  mkdir -p "$ROOT/real"
  for p in vkstart vkstartx vkstop vkstopx velkors velkor; do
    [ -e "$ROOT/real/$p" ] || [ ! -e "$PREFIX/bin/$p" ] || cp "$PREFIX/bin/$p" "$ROOT/real/$p"
    cat > "$PREFIX/bin/$p" <<STUB
#!/bin/sh
echo "$p\${*:+ \$*}" >> "$ROOT/log"
while [ -e "$ROOT/hold.$p" ]; do sleep 0.05; done
echo "$p says hello"
echo "$p complains" >&2
[ ! -e "$ROOT/failing" ]
STUB
    chmod +x "$PREFIX/bin/$p"
  done
  : > "$ROOT/log"
}
real_programs() {
  local p
  for p in "$ROOT"/real/*; do [ -e "$p" ] && cp "$p" "$PREFIX/bin/${p##*/}"; done
}

# A stand-in logger in $ROOT/fakebin that keeps the lines for the system
# journal in $ROOT/journal.
fake_logger() {
  mkdir -p "$ROOT/fakebin"
  printf '#!/bin/sh\necho "$*" >> "%s/journal"\n' "$ROOT" > "$ROOT/fakebin/logger"
  chmod +x "$ROOT/fakebin/logger"
  : > "$ROOT/journal"
  case :$PATH: in *":$ROOT/fakebin:"*) ;; *) export PATH="$ROOT/fakebin:$PATH" ;; esac
}

# The words of a command line of a unit (KEY= in FILE, the first one) as
# systemd reads them, each ended by a NUL: quotes and backslash escapes,
# %% and $$ for a plain % and $, and without the executable's prefix ("-":
# a failure is ignored).
unit_argv() {
  python3 - "$1" "$2" <<'PY'
import shlex, sys
key = sys.argv[2] + "="
line = next(l for l in open(sys.argv[1]) if l.startswith(key))[len(key):].rstrip("\n")
words = [w.replace("%%", "%").replace("$$", "$") for w in shlex.split(line)]
words[0] = words[0].lstrip("-:+!")
sys.stdout.write("".join(w + "\0" for w in words))
PY
}

# A stand-in systemctl in $ROOT/fakebin that answers for a running user
# manager and keeps the enabled state of the service in $ROOT/enabled.
fake_systemctl() {
  mkdir -p "$ROOT/fakebin"
  case :$PATH: in *":$ROOT/fakebin:"*) ;; *) export PATH="$ROOT/fakebin:$PATH" ;; esac
  cat > "$ROOT/fakebin/systemctl" <<FAKE
#!/bin/sh
echo "systemctl \$*" >> "$ROOT/systemctl.log"
[ "\$1" = --user ] || exit 1
shift
case \$1 in
  show-environment) exit 0 ;;
  is-enabled) [ -e "$ROOT/enabled" ] ;;
  enable) touch "$ROOT/enabled" ;;
  disable) case " \$* " in *" velkor-session.service "*) rm -f "$ROOT/enabled" ;; esac ;;
  link|daemon-reload|start) ;;
  *) exit 1 ;;
esac
FAKE
  chmod +x "$ROOT/fakebin/systemctl"
}

# A listing of a directory tree with modes, sizes, link targets and contents.
snapshot() {
  (cd "$1" && find . -printf '%p %M %s %l\n' | sort && find . -type f -exec md5sum {} + | sort)
}

# state_is DATE START TOTAL TEXT COUNT WHAT: the state file of $WORKDIR is
# that record (the fields of write_state), byte for byte; else fails with WHAT.
state_is() {
  printf '%s\r\n %s \r\n %s \r\n%s\r\n %s \r\n' "${@:1:5}" | cmp -s - "$WORKDIR/VKDATEN.DAX" ||
    fail "$6: state $(tr -d '\r' < "$WORKDIR/VKDATEN.DAX" | tr '\n' ' '), expected ${*:1:5}"
}
# none_held: no keeper holds $WORKDIR, or one ends within 30 s.
none_held() {
  for _ in $(seq 300); do [ -z "$(keeper_pid "$WORKDIR")" ] && return; sleep 0.1; done
  fail "a keeper still runs: $("$VK_BIN/cli/velkor" --dir "$WORKDIR" keep --status)"
}
