# Helpers of the installation tests. Source it after tests/lib.sh.

# Installs the build into a fresh temporary prefix $PREFIX and gives the test
# a private user: $HOME, XDG directories, no reachable session bus or user
# service manager (a real one must never see these tests), and $WORKDIR, the
# user's working directory that the set-up makes.
install_prefix() {
  ROOT=$(mktemp -d "${TMPDIR:-/tmp}/vkinst.XXXXXX")
  trap 'rm -rf "$ROOT"' EXIT
  PREFIX=$ROOT/prefix
  cmake --install "$VK_BIN" --prefix "$PREFIX" >/dev/null
  export HOME=$ROOT/home
  mkdir -p "$HOME" "$ROOT/run"
  chmod 700 "$ROOT/run"
  export XDG_RUNTIME_DIR=$ROOT/run
  unset XDG_DATA_HOME XDG_CONFIG_HOME DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
  WORKDIR=$HOME/.local/share/velkor
  export PATH="$PREFIX/bin:$PATH"
}

# Replaces the real programs by stubs that log their name and working
# directory to $ROOT/log, for tests of when and where the hooks run them.
# Launchers the build did not install yet are taken from the source.
stub_programs() {
  for p in vkstart vkstartx vkstop vkstopx velkors; do
    printf '#!/bin/sh\necho "%s $(pwd)" >> "%s/log"\n' "$p" "$ROOT" > "$PREFIX/lib/velkor/$p"
    chmod +x "$PREFIX/lib/velkor/$p"
    [ -e "$PREFIX/bin/$p" ] || install -m 755 "$VK_SOURCE/session/velkor-launch.sh" "$PREFIX/bin/$p"
  done
  : > "$ROOT/log"
}

# A stand-in systemctl in $ROOT/fakebin that answers for a running user
# manager and keeps the enabled state of the service in $ROOT/enabled.
fake_systemctl() {
  mkdir -p "$ROOT/fakebin"
  cat > "$ROOT/fakebin/systemctl" <<FAKE
#!/bin/sh
echo "systemctl \$*" >> "$ROOT/systemctl.log"
[ "\$1" = --user ] || exit 1
shift
case \$1 in
  show-environment) exit 0 ;;
  is-enabled) [ -e "$ROOT/enabled" ] ;;
  enable) touch "$ROOT/enabled" ;;
  disable) rm -f "$ROOT/enabled" ;;
  *) exit 1 ;;
esac
FAKE
  chmod +x "$ROOT/fakebin/systemctl"
  export PATH="$ROOT/fakebin:$PATH"
}

# A listing of a directory tree with modes, sizes, link targets and contents.
snapshot() {
  (cd "$1" && find . -printf '%p %M %s %l\n' | sort && find . -type f -exec md5sum {} + | sort)
}
